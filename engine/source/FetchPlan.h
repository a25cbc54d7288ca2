#pragma once

#include "engine/source/FetchKind.h"

#include <functional>
#include <set>

namespace corvane {

// Which kinds of data one fetch is to cover; name the flags that are set:
// FetchPlan{.live = true}.
struct FetchPlan {
    bool live = false;      // items under way
    bool upcoming = false;  // fixtures and coming events
    bool reference = false; // tables and other reference data

    // Each flag set exactly when `kinds` holds that kind.
    static FetchPlan covering(const std::set<FetchKind>& kinds);

    static FetchPlan everything() { return {.live = true, .upcoming = true, .reference = true}; }

    // The kinds whose flag is set.
    std::set<FetchKind> kinds() const;

    bool operator==(const FetchPlan&) const = default;
};

} // namespace corvane

template <>
struct std::hash<corvane::FetchPlan> {
    size_t operator()(const corvane::FetchPlan& plan) const noexcept {
        return (plan.live ? 1u : 0u) | (plan.upcoming ? 2u : 0u) | (plan.reference ? 4u : 0u);
    }
};
