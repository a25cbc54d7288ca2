/*
 * Turns the gap between two instants into a short text, picking the unit by the size of the gap.
 */
#include "sports/format/Countdown.h"

#include "engine/base/Numbers.h"

#include <algorithm>
#include <cmath>

namespace corvane {

namespace {

constexpr double secondsPerMinute = 60;
constexpr double secondsPerHour = 3600;
constexpr double secondsPerDay = 86400;

} // namespace

std::string Countdown::text(Instant from, Instant to) {
    const double seconds = to.since(from);
    // Also catches a NaN difference, which no comparison below would.
    if (!(seconds > 0))
        return "now";
    if (seconds < secondsPerHour) {
        // Rounding up makes 61 seconds "in 2m" and 3599 seconds "in 60m", so the hour form starts
        // only at a full hour.
        const int64_t minutes = std::max<int64_t>(1, saturatingInt64(std::ceil(seconds / secondsPerMinute)));
        return "in " + formatInteger(minutes) + "m";
    }
    // 7199 seconds is still "in 1h".
    if (seconds < secondsPerDay)
        return "in " + formatInteger(saturatingInt64(seconds / secondsPerHour)) + "h";
    return "in " + formatInteger(saturatingInt64(seconds / secondsPerDay)) + "d";
}

} // namespace corvane
