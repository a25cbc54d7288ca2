/*
 * Splits the composed item list between the row and the strip. make() looks for the pinned item
 * first, fills the strip whatever the mode, and then fills either the single list or the two
 * lanes. Pin lookups here and in resolve() share matches(), so both settle on the first matching
 * item in list order. A pin that matches nothing counts as no pin.
 */
#include "app/ticker/RowPlan.h"

#include "markets/MarketVocabulary.h"
#include "sports/items/SportsIdentifiers.h"

#include <algorithm>

namespace corvane {

namespace {

bool takes(LaneContent content, const TickerItem& item) {
    switch (content) {
    case LaneContent::everything:
        return true;
    case LaneContent::sports:
        return item.category == itemCategory::sports;
    case LaneContent::markets:
        return item.category == itemCategory::markets;
    }
    // Reached only by a value outside the enumerators; such a lane stays empty.
    return false;
}

std::vector<TickerItem> lane(LaneContent content, const std::vector<TickerItem>& items) {
    std::vector<TickerItem> result;
    std::copy_if(items.begin(), items.end(), std::back_inserter(result),
                 [&](const TickerItem& item) { return takes(content, item); });
    return result;
}

} // namespace

// Pin "a" matches "a" and "a#2" but not "ab" or "a2". The length test comes first so that the
// character after the prefix exists.
bool RowPlan::matches(const std::string& id, const std::string& pin) {
    return id == pin || (id.size() > pin.size() && id.starts_with(pin) && id[pin.size()] == '#');
}

std::optional<std::string> RowPlan::resolve(const std::optional<std::string>& pin,
                                            const std::vector<TickerItem>& items) {
    if (!pin)
        return std::nullopt;
    // Gives back the item's own id, which may carry a "#" suffix the pin lacks.
    for (const auto& item : items)
        if (matches(item.id, *pin))
            return item.id;
    return std::nullopt;
}

RowPlan RowPlan::make(const std::vector<TickerItem>& items, ThreadLayout layout, LaneContent left,
                      LaneContent right, const std::optional<std::string>& pinnedID, PinSide pinnedSide,
                      TickerMode mode) {
    const TickerItem* pinned = nullptr;
    if (pinnedID) {
        const auto found = std::find_if(items.begin(), items.end(),
                                        [&](const TickerItem& item) { return matches(item.id, *pinnedID); });
        if (found != items.end())
            pinned = &*found;
    }
    // Compares with the found item's id, not with the pin. For pin "g" and items "g#1", "g#2",
    // "x", the first is held and "g#2" stays in the rest with "x".
    std::vector<TickerItem> rest;
    for (const auto& item : items)
        if (!pinned || item.id != pinned->id)
            rest.push_back(item);

    RowPlan plan;
    if (pinned) {
        plan.strip.push_back(*pinned);
        plan.strip.insert(plan.strip.end(), rest.begin(), rest.end());
    } else {
        plan.strip = items;
    }

    // Tested before the pin, so the row keeps the composed order here while the strip still leads
    // with the pinned item.
    if (mode == TickerMode::pinned) {
        plan.single = items;
    } else if (pinned) {
        plan.arrangement = Arrangement::split(pinned->id, pinnedSide);
        auto& pinnedLane = pinnedSide == PinSide::left ? plan.left : plan.right;
        auto& otherLane = pinnedSide == PinSide::left ? plan.right : plan.left;
        pinnedLane = {*pinned};
        // `rest` may be moved from only because the strip has already copied it.
        otherLane = std::move(rest);
    } else if (layout == ThreadLayout::single) {
        plan.single = items;
    } else {
        plan.arrangement = Arrangement::split(std::nullopt, PinSide::left);
        // Lanes filter independently: an item can appear in both, or in neither when no lane takes
        // its category.
        plan.left = lane(left, items);
        plan.right = lane(right, items);
    }
    return plan;
}

} // namespace corvane
