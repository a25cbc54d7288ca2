#pragma once

#include "engine/base/Identifier.h"
#include "engine/base/Instant.h"
#include "engine/items/ChangeDetector.h"
#include "engine/items/ItemChange.h"
#include "engine/items/LiveItem.h"
#include "engine/scheduling/EventStore.h"
#include "engine/scheduling/SchedulePlanner.h"
#include "engine/scheduling/SourceStatus.h"
#include "engine/source/FetchKind.h"

#include <map>
#include <set>
#include <string>
#include <vector>

namespace corvane {

// Everything the scheduler tells its owner, assembled afresh at each emission: the
// items on show, what the fetch behind it found, which items are stale or
// delayed, every source's status and whether fetching is paused. A plain value;
// its items are shared read-only and it may travel to any thread.
struct FeedSnapshot {
    // When it was assembled.
    Instant date{};
    // What the fetch behind it asked of each source, failed ones included; empty
    // when no fetch caused it.
    std::map<SourceID, std::set<FetchKind>> fetched{};
    // The items on show, in the event store's order.
    std::vector<LiveItemPtr> items{};
    // What the fetch behind it found; empty otherwise.
    std::vector<ItemChange> changes{};
    std::vector<ChangeDetector::Pulse> pulses{};
    // When each shown item last changed, and until when it is promoted.
    ChangeDetector::InstantMap lastChange{};
    ChangeDetector::InstantMap promotedUntil{};
    // Ids of shown items judged stale, and delayed.
    std::set<std::string> staleIDs{};
    std::set<std::string> delayedIDs{};
    // The status of every source the planner holds.
    std::map<SourceID, SourceStatus> sources{};
    bool isPaused = false;

    struct Marks {
        std::set<std::string> staleIDs;
        std::set<std::string> delayedIDs;
    };

    // Judges each item at `now`. Stale: the source already knows it is, or it is
    // older than twice the interval of the kind it is filed under, measured from
    // the source's fetch of that kind (a live item from its own update less the
    // source's latency, when that is longer ago). Delayed: live or interrupted
    // and its data older than Staleness::delayedThreshold.
    static Marks judge(const std::vector<LiveItemPtr>& items, Instant now, const SchedulePlanner& planner,
                       const SchedulePlanner::Budgets& budgets, const EventStore& store);
};

} // namespace corvane
