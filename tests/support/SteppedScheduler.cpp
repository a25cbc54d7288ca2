/*
 * Drives a real scheduler one pass at a time and hands each pass's snapshot back to the test. The
 * handler appends snapshots to a shared, mutex-guarded record, and pass() compares its size before
 * and after a step to tell whether a new one came.
 */
#include "tests/support/SteppedScheduler.h"

#include "tests/support/AsyncTest.h"
#include "tests/support/TestDay.h"

#include <gtest/gtest.h>

namespace corvane::testing {

SteppedScheduler::SteppedScheduler(std::vector<LiveSourcePtr> sources, std::shared_ptr<ManualClock> clock)
    : m_scheduler(Scheduler::create({.sources = std::move(sources),
                                     .mode = RefreshMode::live,
                                     .clock = std::move(clock),
                                     .calendar = utc(),
                                     .jitter = [] { return 1.0; }})) {
    // Captures the shared record rather than `this`, so the handler never depends on this object's
    // address.
    m_scheduler->setHandler([received = m_received](FeedSnapshot snapshot) {
        std::lock_guard lock(received->mutex);
        received->snapshots.push_back(std::move(snapshot));
    });
}

FeedSnapshot SteppedScheduler::pass() {
    // The lock ends with this lambda; held across the step, it would block the handler, which
    // takes the same mutex.
    const size_t before = [this] {
        std::lock_guard lock(m_received->mutex);
        return m_received->snapshots.size();
    }();
    m_nextWake = syncWait(m_scheduler->step());
    // The handler runs within the pass, on the scheduler's strand.
    std::lock_guard lock(m_received->mutex);
    if (m_received->snapshots.size() == before) {
        ADD_FAILURE() << "the pass handed over no snapshot";
        return FeedSnapshot{};
    }
    return m_received->snapshots.back();
}

void expectSameItems(const FeedSnapshot& before, const FeedSnapshot& after) {
    // A size mismatch returns here, which keeps the indexing below in range.
    ASSERT_EQ(after.items.size(), before.items.size());
    for (size_t i = 0; i < before.items.size(); ++i)
        EXPECT_TRUE(after.items[i]->isEqual(*before.items[i])) << before.items[i]->id();
}

} // namespace corvane::testing
