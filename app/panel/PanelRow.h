#pragma once

#include "engine/base/Identifier.h"
#include "engine/base/Url.h"
#include "engine/items/ItemText.h"
#include "engine/items/TickerItem.h"

#include <optional>
#include <string>
#include <vector>

namespace corvane {

// One row of the panel's list, made from a display item by PanelModel::rows. A
// plain value, compared over all fields.
struct PanelRow {
    std::string id;                 // the item's id, unchanged
    std::string title;              // the item's short label; the context menu quotes it
    std::optional<StatusDot> dot;   // never on market rows
    TextLine line;                  // the main text; on a market row only the instrument's name
    std::vector<TextLine> details;  // only on live rows that are not market rows
    std::optional<std::string> age; // "2m ago", when shown
    bool isStale = false;           // the item's stale mark
    bool isPinned = false;          // the pinned item or one of its numbered children
    bool isFavourite = false;       // the item's favourite mark
    std::optional<Url> link;        // never on the program's own items
    bool isRealItem = true;         // false for the program's own items (the placeholder)
    ItemCategory category;          // "sports", "markets", or "app" for the placeholder
    TickerItem::Group group = TickerItem::Group::background;
    TextLine value; // on market rows the price and the move, else empty

    bool operator==(const PanelRow&) const = default;
};

} // namespace corvane
