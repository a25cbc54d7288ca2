#pragma once

#include "engine/items/Activity.h"

#include <string>

namespace corvane {

// When data counts as stale or delayed, and the short age text ("5m ago") the
// panel and status lines show. Pure functions, any thread.
class Staleness {
public:
    Staleness() = delete;

    // A live item whose data is older than this is delayed (seconds).
    static constexpr double delayedThreshold = 1800;

    // More than twice the expected interval old.
    static bool isStale(double age, double expectedInterval);

    // Live or interrupted, and older than delayedThreshold; never for scheduled,
    // finished or reference items.
    static bool isDelayed(const Activity& activity, double age);

    // "0s ago" to "59s ago", then whole minutes "1m ago", hours "23h ago" and days
    // "2d ago"; ASCII digits, no grouping, no locale. The age is truncated toward
    // zero and saturated to the 64-bit range; a negative or NaN age reads "0s ago".
    static std::string ageDescription(double age);
};

} // namespace corvane
