#pragma once

#include "app/panel/PanelRow.h"
#include "app/panel/PanelStatus.h"
#include "engine/base/Instant.h"
#include "engine/items/TickerItem.h"

#include <string>
#include <string_view>
#include <vector>

namespace corvane {

// What the panel lists: its rows, made from the strip's display items; the
// footer's status lines that say what the data is, how fresh it is and what
// holds it back, and the credit lines that say where it comes from; and the id
// the menu's item actions act on. Pure functions of their arguments; any thread
// (the controller calls them on the main thread).
class PanelModel {
public:
    PanelModel() = delete;

    // The source id of the program's own items (the placeholder, the quote of
    // the day): rows of these have no link and never count as real items.
    static constexpr std::string_view ownSource = "app";
    // A live row shows its age from this many seconds on, or whenever it is stale.
    static constexpr double liveAgeThreshold = 30;

    // One row per item, in the order given. `pinnedID` marks the item with that
    // id and its numbered children ("abc" marks "abc" and "abc#2", not "abcd").
    // Market rows carry the instrument's name as their line and the price and
    // move as their value, with no dot, details or age. Other rows keep the
    // item's line and dot; live ones also its detail lines and, from 30 s old
    // or when stale, their age; the others show an age only when stale. The
    // program's own items never show an age.
    static std::vector<PanelRow> rows(const std::vector<TickerItem>& items,
                                      const std::optional<std::string>& pinnedID, Instant now);

    struct MarketParts {
        TextLine name;
        TextLine value;
        bool operator==(const MarketParts&) const = default;
    };
    // Splits a market item's line ("<label> <price>", then " <move>") into the
    // label, with the first segment's emphasis, and the rest: the price and the
    // move with its blanks trimmed to one leading space, empty segments left out.
    // A line that does not start with the label and a space is all name.
    static MarketParts marketParts(const ItemText& text);

    // The id that favouring, hiding and pinning act on: a numbered child
    // "x#2" acts as "x"; an id whose last "#" is followed by anything but
    // number characters ("x#b", "x#") stays whole.
    static std::string stableID(std::string_view id);

    // Continuation lines of the credits carry no prefix.
    static constexpr std::string_view creditPrefix = "Data:";

    // The status lines at `now`, in this order: demo mode; offline; per source
    // in configuration order (an error with its retry, or a stand-in, a quota
    // limit and the requests left today); the scores feed's lines and the
    // fresh sources with their age (both left out in demo mode), or "Getting
    // the latest…" when nothing was said yet; the live-timing account, Low
    // Power, manual refresh and a paused ticker. A status without its source
    // in `sources` is never shown.
    static std::vector<std::string> statusLines(const PanelStatus& status, Instant now);

    // A short phrase for a source's last error text, found by the error case
    // names in it (case-sensitive): "can't be reached", "server error 503",
    // "isn't answering" for a text that names no known case.
    static std::string describe(std::string_view error);

    // "45 s" below 90 seconds, "2 min" from there on; each rounded to the
    // nearest whole number, halves away from zero.
    static std::string intervalText(double seconds);

    // The sources' credit texts in source order, each text once, at its first
    // place.
    static std::vector<std::string> attributionLines(const PanelStatus& status);

    // The credits ("topic: credit" keeps the credit) joined with " · " into
    // lines of at most `characters` user-perceived characters, the first line
    // starting "Data: ". A credit always joins the prefix, and a credit longer
    // than the limit stands whole on a line of its own. No credits, no lines.
    static std::vector<std::string> creditLines(const PanelStatus& status, int characters);
};

} // namespace corvane
