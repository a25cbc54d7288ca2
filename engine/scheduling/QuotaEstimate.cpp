/*
 * Turns polling intervals into a daily request count by dividing seconds by each interval and
 * weighting by the cost of a fetch. A constant interval takes an integer path with saturating
 * steps; otherwise the kinds are summed as doubles and rounded once at the end, so fractions of
 * fetches are not lost kind by kind.
 */
#include "engine/scheduling/QuotaEstimate.h"

#include "engine/base/Numbers.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace corvane {

namespace {

// Fetches a day at `interval` seconds over `span` seconds; none for an interval
// that is not positive.
double fetchesOver(double span, double interval) {
    // Written as a negated comparison so that NaN is turned away along with zero and negatives.
    if (!(interval > 0))
        return 0;
    return span / interval;
}

int64_t roundedSaturating(double value) {
    return saturatingInt64(std::round(value));
}

int64_t saturatingMultiply(int64_t a, int64_t b) {
    int64_t out = 0;
    if (__builtin_mul_overflow(a, b, &out))
        return (a < 0) != (b < 0) ? std::numeric_limits<int64_t>::min() : std::numeric_limits<int64_t>::max();
    return out;
}

int64_t saturatingAdd(int64_t a, int64_t b) {
    int64_t out = 0;
    if (__builtin_add_overflow(a, b, &out))
        return b > 0 ? std::numeric_limits<int64_t>::max() : std::numeric_limits<int64_t>::min();
    return out;
}

} // namespace

int64_t QuotaEstimate::requestsPerDay(RefreshMode mode, const PollPolicy& policy,
                                      const std::set<FetchKind>& kinds, double liveHours,
                                      const std::function<int64_t(FetchKind)>& cost) {
    if (policy.constantInterval) {
        // An interval of 900 s gives 96 fetches; two kinds costing 1 and 2 make 3 requests per
        // round, 288 in all.
        const int64_t fetches = roundedSaturating(fetchesOver(secondsPerDay, *policy.constantInterval));
        int64_t perFetch = 0;
        for (FetchKind kind : kinds)
            perFetch = saturatingAdd(perFetch, cost(kind));
        return saturatingMultiply(fetches, perFetch);
    }

    const double live = liveHours > 0 ? std::min(liveHours, hoursPerDay) * 3600 : 0;
    double total = 0;
    if (kinds.contains(FetchKind::live)) {
        const double liveCost = static_cast<double>(cost(FetchKind::live));
        // Three live hours at a 60 s pace give 180 fetches, and the other 21 hours at an idle
        // interval of 900 s give 84. A mode without an interval adds nothing for the live hours,
        // while the idle part still counts.
        if (const auto step = refreshInterval(mode))
            total += fetchesOver(live, *step) * liveCost;
        total += fetchesOver(secondsPerDay - live, policy.idle) * liveCost;
    }
    if (kinds.contains(FetchKind::upcoming))
        total += fetchesOver(secondsPerDay, policy.scheduledLater) *
                 static_cast<double>(cost(FetchKind::upcoming));
    if (kinds.contains(FetchKind::reference))
        total +=
            fetchesOver(secondsPerDay, policy.reference) * static_cast<double>(cost(FetchKind::reference));
    return roundedSaturating(total);
}

std::string QuotaEstimate::sentence(int64_t requests, int64_t limit, const std::string& source) {
    return "Your settings use about " + formatInteger(requests) + " of " + formatInteger(limit) + " " +
           source + " requests/day.";
}

} // namespace corvane
