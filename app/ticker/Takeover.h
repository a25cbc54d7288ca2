#pragma once

#include "app/ticker/TakeoverPolicy.h"
#include "engine/items/ChangeDetector.h"
#include "engine/items/ItemText.h"
#include "engine/items/TickerItem.h"

#include <optional>
#include <string>
#include <vector>

namespace corvane {

// What a big moment shows when it takes over the row: a title left of the notch,
// the item's short text right of it, and the item's dot, which picks the accent
// colour. Pure; any thread.
struct Takeover {
    // The item the moment belongs to.
    std::string itemID;
    // The headline, in capitals.
    std::string title;
    // The text right of the notch.
    TextLine detail;
    std::optional<StatusDot> dot;

    bool operator==(const Takeover&) const = default;

    // Shown for a pulse without a title.
    static constexpr const char* defaultTitle = "UPDATE";

    // The takeover for the first major pulse, in order, whose item is in `items`
    // and that the policy lets through: any with `allMajor`, only the pinned
    // item's (or an item derived from it with "#") with `pinned`, none with
    // `off`. None when no pulse qualifies. The detail is the pulse's summary (the
    // item's label without one) then, when the item has a value, three spaces
    // and the value in secondary.
    static std::optional<Takeover> from(const std::vector<ChangeDetector::Pulse>& pulses,
                                        const std::vector<TickerItem>& items,
                                        const std::optional<std::string>& pinnedID, TakeoverPolicy policy);
};

} // namespace corvane
