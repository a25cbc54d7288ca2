#pragma once

#include "engine/source/FetchKind.h"
#include "engine/source/PollPolicy.h"
#include "engine/source/RefreshMode.h"

#include <cstdint>
#include <functional>
#include <set>
#include <string>

namespace corvane {

// How many requests a day a source is expected to make under a refresh mode and
// a policy, and the sentence the settings show about it.
struct QuotaEstimate {
    static constexpr double secondsPerDay = 86400;
    static constexpr double hoursPerDay = 24;

    // With a constant interval c: round(86400 / c) fetches of every kind. Else
    // `liveHours` (clamped to 0...24; NaN counts as 0) of live play polled at the
    // mode's pace, the rest of the day at the policy's idle interval, plus the
    // upcoming kind every scheduledLater and the reference kind every reference
    // seconds, each fetch of kind k costing cost(k). An interval that is not
    // positive adds nothing. Rounded half away from zero; saturates at the int64
    // range.
    static int64_t requestsPerDay(RefreshMode mode, const PollPolicy& policy,
                                  const std::set<FetchKind>& kinds, double liveHours,
                                  const std::function<int64_t(FetchKind)>& cost);

    // "Your settings use about 112 of 500 Upstox requests/day." with plain digits.
    static std::string sentence(int64_t requests, int64_t limit, const std::string& source);
};

} // namespace corvane
