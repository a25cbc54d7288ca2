/*
 * Marks items as stale or delayed at one instant. Each item is filed under a fetch kind, whose
 * expected interval comes from the planner and whose last fetch time comes from the store. The two
 * marks are judged separately, so an id can carry both.
 */
#include "engine/scheduling/FeedSnapshot.h"

#include "engine/scheduling/Staleness.h"

#include <limits>

namespace corvane {

FeedSnapshot::Marks FeedSnapshot::judge(const std::vector<LiveItemPtr>& items, Instant now,
                                        const SchedulePlanner& planner,
                                        const SchedulePlanner::Budgets& budgets, const EventStore& store) {
    Marks marks;
    for (const auto& item : items) {
        const SourceID source = item->source();
        const Activity activity = item->activity();
        const auto runtime = planner.sources.find(source);
        const bool held = runtime != planner.sources.end();

        // An item whose source the planner does not hold is filed with an empty set of kinds.
        const FetchKind filing =
            fetchKindFiling(activity, held ? runtime->second.kinds : std::set<FetchKind>{});
        std::optional<double> expected;
        if (filing == FetchKind::live) {
            const auto budget = budgets.find(source);
            expected = planner.stretchedLiveInterval(source, now,
                                                     budget != budgets.end() ? &budget->second : nullptr);
        } else {
            expected = planner.interval(filing, source, now);
        }

        const double age = now - item->updatedAt();
        if (item->isKnownStale())
            marks.staleIDs.insert(item->id());
        // Without an expected interval, only the item's own knowledge can mark it stale.
        if (expected) {
            const auto fetchedAt = store.fetchedAt(source, filing);
            // With no stored fetch of that kind, the item counts as infinitely old.
            const double measure = fetchedAt ? now - *fetchedAt : std::numeric_limits<double>::infinity();
            const double latency = held ? runtime->second.policy.latency : 0;
            // A live item is as old as its own data, less what the source is known
            // to lag, when that is older than the fetch that brought it.
            double measured = measure;
            // Data 100 s old with a latency of 30 s and a fetch 20 s ago measures 70 s; with a
            // latency of 90 s the fetch's 20 s stands.
            if (activity.is<Activity::Live>() && measure <= age - latency)
                measured = age - latency;
            if (Staleness::isStale(measured, *expected))
                marks.staleIDs.insert(item->id());
        }
        // Uses the full age, with no latency taken off.
        if (Staleness::isDelayed(activity, age))
            marks.delayedIDs.insert(item->id());
    }
    return marks;
}

} // namespace corvane
