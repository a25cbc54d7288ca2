#pragma once

#include "engine/base/Identifier.h"

#include <optional>
#include <string>

namespace corvane {

// One detected change of one item. Compared over all five fields.
struct ItemChange {
    std::string itemID;
    ChangeKind kind;
    bool isMajor = false; // a big moment: it may pulse, promote the item and take over the row
    std::optional<std::string> title;
    std::optional<std::string> summary;

    bool operator==(const ItemChange&) const = default;
};

} // namespace corvane

template <>
struct std::hash<corvane::ItemChange> {
    size_t operator()(const corvane::ItemChange& c) const noexcept {
        size_t h = std::hash<std::string>{}(c.itemID);
        h = h * 31 + std::hash<corvane::ChangeKind>{}(c.kind);
        h = h * 31 + (c.isMajor ? 1 : 0);
        h = h * 31 + (c.title ? std::hash<std::string>{}(*c.title) : 7);
        h = h * 31 + (c.summary ? std::hash<std::string>{}(*c.summary) : 11);
        return h;
    }
};
