#pragma once

#include "engine/base/HashCombine.h"
#include "engine/items/Activity.h"
#include "engine/items/LiveItem.h"
#include "engine/source/CadenceRule.h"
#include "engine/source/PollPolicy.h"

#include <functional>
#include <string>

namespace corvane {

// What the schedule planner keeps of one fetched item: just enough to work out
// when its source is next due. A plain value.
struct ItemFacts {
    std::string id;
    Activity activity;
    CadenceRule rule; // the rule the item selected when it was fetched

    ItemFacts(std::string id, Activity activity, CadenceRule rule)
        : id(std::move(id))
        , activity(std::move(activity))
        , rule(std::move(rule)) {}

    // The item's id and activity, and the rule `policy` gives its source state
    // and activity.
    ItemFacts(const LiveItem& item, const PollPolicy& policy);

    bool operator==(const ItemFacts&) const = default;
};

} // namespace corvane

template <>
struct std::hash<corvane::ItemFacts> {
    size_t operator()(const corvane::ItemFacts& facts) const noexcept {
        size_t seed = 0;
        corvane::hashCombineValue(seed, facts.id);
        corvane::hashCombineValue(seed, facts.activity);
        corvane::hashCombineValue(seed, facts.rule);
        return seed;
    }
};
