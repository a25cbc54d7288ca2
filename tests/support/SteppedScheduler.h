#pragma once

#include "engine/scheduling/FeedSnapshot.h"
#include "engine/scheduling/Scheduler.h"
#include "engine/source/LiveSource.h"
#include "tests/support/ManualClock.h"

#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace corvane::testing {

// A scheduler over real sources, driven pass by pass from the test's thread, for
// tests of how sources behave under it: the test's clock, UTC, no saved request
// counts, live refreshing, and a jitter of 1, so a first failure backs off exactly
// Backoff::base seconds.
class SteppedScheduler {
public:
    SteppedScheduler(std::vector<LiveSourcePtr> sources, std::shared_ptr<ManualClock> clock);

    // Runs one pass at the clock's time and returns the snapshot it handed over;
    // fails the test when it handed over none.
    FeedSnapshot pass();
    // When the last pass said the loop would wake next.
    std::optional<Instant> nextWake() const { return m_nextWake; }

private:
    struct Received {
        std::mutex mutex;
        std::vector<FeedSnapshot> snapshots;
    };

    std::shared_ptr<Received> m_received = std::make_shared<Received>();
    Scheduler::Handle m_scheduler;
    std::optional<Instant> m_nextWake;
};

// Fails the test unless `after` shows the items of `before`, in the same order
// and equal in value.
void expectSameItems(const FeedSnapshot& before, const FeedSnapshot& after);

} // namespace corvane::testing
