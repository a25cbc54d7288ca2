/*
 * The current time lives inside the waiter list, so one lock covers both the time and the sleepers
 * filed under their deadlines. advance(), set() and advanceToNextDeadline() differ only in the
 * target they compute: move() stores it and then resumes the sleepers that are due. The queries
 * and the blocking helpers go through the same list, so they don't see a move half done.
 */
#include "tests/support/ManualClock.h"

#include <asio/this_coro.hpp>

#include <algorithm>

namespace corvane::testing {

ManualClock::ManualClock(Instant start)
    : m_sleepers(start) {}

ManualClock::~ManualClock() {
    m_sleepers.with([](Instant&, auto& sleepers) { sleepers.cancelAll(); });
}

template <class Target>
void ManualClock::move(Target target) {
    // Read and written under the list's lock, so that concurrent moves add up.
    m_sleepers.with([&target](Instant& now, auto& sleepers) {
        now = target(now, std::as_const(sleepers));
        // The bound is inclusive: moving to 100 wakes a sleeper with deadline 100 and leaves one
        // with 101 asleep.
        sleepers.resumeIf([now](Instant deadline) { return deadline <= now; });
    });
}

Instant ManualClock::now() const {
    return m_sleepers.with([](Instant now, const auto&) { return now; });
}

Task<void> ManualClock::sleep(Instant until) {
    // Checked before the time is read, so a cancelled caller gets the error even when its deadline
    // has already passed.
    if ((co_await asio::this_coro::cancellation_state).cancelled() != asio::cancellation_type::none)
        throw CancellationError();
    if (until <= now())
        co_return;
    // Only the list is used past the suspension: the clock itself may be
    // destroyed while this sleeps. The clock may have passed the deadline by the
    // time the sleeper joins.
    Task<void> slept = m_sleepers.wait(until, [until](Instant now, const auto&) { return until <= now; });
    co_await std::move(slept);
}

void ManualClock::advance(double seconds) {
    // Written as a negation because a comparison with NaN is false; `seconds <= 0` would let NaN
    // through and into the time.
    if (!(seconds > 0))
        return;
    move([seconds](Instant now, const auto&) { return now + seconds; });
}

void ManualClock::set(Instant instant) {
    move([instant](Instant, const auto&) { return instant; });
}

std::optional<Instant> ManualClock::advanceToNextDeadline() {
    std::optional<Instant> deadline;
    move([&deadline](Instant now, const auto& sleepers) {
        // The larger of the two keeps the clock from stepping back: at time 50, a first deadline
        // of 60 gives 60, while one of 40 would give 50.
        if (!sleepers.empty())
            deadline = std::max(sleepers.tags().front(), now);
        return deadline.value_or(now);
    });
    return deadline;
}

size_t ManualClock::sleeperCount() const {
    return m_sleepers.with([](Instant, const auto& sleepers) { return sleepers.size(); });
}

std::vector<Instant> ManualClock::deadlines() const {
    return m_sleepers.with([](Instant, const auto& sleepers) { return sleepers.tags(); });
}

bool ManualClock::waitForSleepers(size_t count, std::chrono::milliseconds timeout) const {
    return m_sleepers.waitUntil([count](Instant, const auto& sleepers) { return sleepers.size() >= count; },
                                timeout);
}

bool ManualClock::waitForDeadlines(const std::vector<Instant>& expected,
                                   std::chrono::milliseconds timeout) const {
    return m_sleepers.waitUntil(
        [&expected](Instant, const auto& sleepers) { return sleepers.tags() == expected; }, timeout);
}

} // namespace corvane::testing
