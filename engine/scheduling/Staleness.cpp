/*
 * Judges ages given in seconds against limits and words them for display, without reading a clock.
 */
#include "engine/scheduling/Staleness.h"

#include "engine/base/Numbers.h"

#include <algorithm>
#include <cstdint>

namespace corvane {

bool Staleness::isStale(double age, double expectedInterval) {
    // Strictly more: with an interval of 300, an age of 600 is not yet stale and 601 is.
    return age > 2 * expectedInterval;
}

bool Staleness::isDelayed(const Activity& activity, double age) {
    const bool underway = activity.is<Activity::Live>() || activity.is<Activity::Interrupted>();
    return underway && age > delayedThreshold;
}

std::string Staleness::ageDescription(double age) {
    constexpr int64_t minute = 60, hour = 3600, day = 86400;
    // The units below divide whole seconds, rounding down: 3599.9 becomes 3599 and reads "59m
    // ago".
    const int64_t seconds = std::max<int64_t>(saturatingInt64(age), 0);
    if (seconds < minute)
        return formatInteger(seconds) + "s ago";
    if (seconds < hour)
        return formatInteger(seconds / minute) + "m ago";
    if (seconds < day)
        return formatInteger(seconds / hour) + "h ago";
    return formatInteger(seconds / day) + "d ago";
}

} // namespace corvane
