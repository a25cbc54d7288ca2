#pragma once

#include "engine/base/Identifier.h"
#include "engine/base/Instant.h"
#include "engine/base/Json.h"
#include "engine/base/RawValueEnum.h"
#include "engine/base/Url.h"
#include "engine/items/ItemText.h"

#include <optional>
#include <string>

namespace corvane {

// Which dot the strip draws before an item; no dot is drawn when absent.
enum class StatusDot { live, attention, idle };

template <>
struct EnumRawValues<StatusDot> {
    static constexpr std::array values{
        std::pair{StatusDot::live, std::string_view("live")},
        std::pair{StatusDot::attention, std::string_view("attention")},
        std::pair{StatusDot::idle, std::string_view("idle")},
    };
};

// One item as the window draws it: text formatted, group and dot decided, and
// the favourite, stale and promoted marks set. Also the record of the snapshot
// cache file.
struct TickerItem {
    // Display groups; a lower raw value sorts first.
    enum class Group : int64_t {
        live = 0,         // under way or interrupted
        startingSoon = 1, // scheduled to start soon
        recentResult = 2, // finished recently
        background = 3,   // later fixtures, tables and other reference items
    };

    std::string id;
    SourceID source;
    ItemCategory category;
    Group group = Group::background;
    std::optional<StatusDot> dot;
    ItemText text;
    Instant updatedAt;
    bool isFavourite = false;
    bool isStale = false;
    bool isPromoted = false;
    std::optional<Url> link;

    bool operator==(const TickerItem&) const = default;

    // This item with `isStale` set to `flag`.
    TickerItem stale(bool flag) const;
    // The line as plain text, after "● " when the item has a dot.
    std::string plainText() const;

    static TickerItem fromJson(const JsonValue& value);
    Json toJson() const;
};

template <>
struct EnumRawValues<TickerItem::Group> {
    static constexpr std::array values{
        std::pair{TickerItem::Group::live, int64_t{0}},
        std::pair{TickerItem::Group::startingSoon, int64_t{1}},
        std::pair{TickerItem::Group::recentResult, int64_t{2}},
        std::pair{TickerItem::Group::background, int64_t{3}},
    };
};

} // namespace corvane

template <>
struct std::hash<corvane::TickerItem> {
    size_t operator()(const corvane::TickerItem& item) const noexcept;
};
