#pragma once

#include "engine/base/Identifier.h"
#include "engine/base/Instant.h"
#include "engine/scheduling/SchedulePlanner.h"

#include <cstdint>
#include <optional>
#include <string>

namespace corvane {

// One source's state as the panel and the feed's status lines show it. A plain
// value, compared over all fields.
struct SourceStatus {
    // Half a second of slack before a stretched interval counts as throttled.
    static constexpr double throttleSlack = 0.5;

    // The latest successful fetch of any kind.
    std::optional<Instant> lastSuccess = std::nullopt;
    // The last failure's text; cleared by a success.
    std::optional<std::string> lastError = std::nullopt;
    // End of the current back-off, only while it lies ahead.
    std::optional<Instant> retryAt = std::nullopt;
    // The live interval the source's items and the refresh mode ask for (s).
    std::optional<double> desiredInterval = std::nullopt;
    // That interval once the daily quota has stretched it (s).
    std::optional<double> liveInterval = std::nullopt;
    // Requests left today under the per-day limit, never negative.
    std::optional<int64_t> remainingToday = std::nullopt;
    // The primary this source stands in for.
    std::optional<SourceID> standbyFor = std::nullopt;
    // Whether the source contributes items now; always for a primary.
    bool isInUse = true;

    // Whether the daily quota slows the source down by more than throttleSlack.
    bool isThrottled() const {
        return desiredInterval && liveInterval && *desiredInterval + throttleSlack < *liveInterval;
    }

    // The status of a registered source at `now`; absent when the planner does not
    // hold it.
    static std::optional<SourceStatus> of(const SourceID& source, Instant now, const SchedulePlanner& planner,
                                          const SchedulePlanner::Budgets& budgets);

    bool operator==(const SourceStatus&) const = default;
};

} // namespace corvane
