/*
 * Condenses the planner's record of one source, its quota budget and the given time into a plain
 * value for display. The record supplies past fetches, failures and the back-off, while the
 * planner works out the two live intervals. The budget, where there is one, feeds the second
 * interval and the remaining count.
 */
#include "engine/scheduling/SourceStatus.h"

#include <algorithm>

namespace corvane {

std::optional<SourceStatus> SourceStatus::of(const SourceID& source, Instant now,
                                             const SchedulePlanner& planner,
                                             const SchedulePlanner::Budgets& budgets) {
    const auto found = planner.sources.find(source);
    if (found == planner.sources.end())
        return std::nullopt;
    const SourceRuntime& runtime = found->second;
    const auto budget = budgets.find(source);
    // A source without a budget entry gives null here, and remainingToday then stays absent.
    const QuotaBudget* ownBudget = budget != budgets.end() ? &budget->second : nullptr;

    SourceStatus status;
    for (const auto& [kind, at] : runtime.lastFetch)
        if (!status.lastSuccess || at > *status.lastSuccess)
            status.lastSuccess = at;
    status.lastError = runtime.lastError;
    // A back-off that ends exactly at `now` is over, so retryAt stays absent.
    if (runtime.blockedUntil && *runtime.blockedUntil > now)
        status.retryAt = runtime.blockedUntil;
    status.desiredInterval = planner.interval(FetchKind::live, source, now);
    status.liveInterval = planner.stretchedLiveInterval(source, now, ownBudget);
    if (ownBudget)
        status.remainingToday = ownBudget->remainingToday(now);
    status.standbyFor = runtime.standbyFor;

    if (runtime.standbyFor) {
        // In use once it has delivered a kind its primary is meant to serve and
        // that primary is down for.
        const auto primary = planner.sources.find(*runtime.standbyFor);
        // False when the planner does not hold the primary; a source that is itself a primary
        // skips this block and keeps the default true.
        status.isInUse = std::any_of(runtime.kinds.begin(), runtime.kinds.end(), [&](FetchKind kind) {
            return planner.isShown(source, kind, now, budgets) && runtime.lastFetch.contains(kind) &&
                   primary != planner.sources.end() && primary->second.kinds.contains(kind);
        });
    }
    return status;
}

} // namespace corvane
