/*
 * Checks the clock that other tests move by hand: sleepers wake when its time reaches their
 * deadline, and cancelling a sleep or destroying the clock ends it with CancellationError. The
 * sleeping coroutines run on pool threads, so a test first waits until they are registered, then
 * moves the clock, then waits on their futures with a generous limit.
 */
#include "tests/support/ManualClock.h"

#include "tests/support/AsyncTest.h"

#include <asio/bind_cancellation_slot.hpp>
#include <asio/cancellation_signal.hpp>
#include <asio/post.hpp>
#include <asio/use_future.hpp>
#include <gtest/gtest.h>

#include <cmath>
#include <future>
#include <thread>
#include <vector>

namespace corvane {
namespace {

using namespace std::chrono_literals;
using testing::ManualClock;

// With the default wait this only polls. The tests pass 10 s where the future must become ready,
// so a lost wake-up fails and does not hang.
template <class T>
bool isReady(const std::future<T>& future, std::chrono::milliseconds wait = 0ms) {
    return future.wait_for(wait) == std::future_status::ready;
}

// Sleeps until `until`, then reports the clock's time at waking.
Task<Instant> sleepAndRead(ManualClock& clock, Instant until) {
    // The time is read after waking, so it can be later than `until` when the clock jumped past
    // it.
    co_await clock.sleep(until);
    co_return clock.now();
}

TEST(ManualClock, ASleepThatIsNotAheadReturnsWithoutSleeping) {
    ManualClock clock;
    EXPECT_EQ(clock.now().iso8601(), "2024-01-01T00:00:00Z");
    // A deadline equal to the current time counts as reached.
    EXPECT_NO_THROW(testing::syncWait(clock.sleep(clock.now())));
    EXPECT_NO_THROW(testing::syncWait(clock.sleep(clock.now() - 5)));
    EXPECT_EQ(clock.sleeperCount(), 0u);
}

TEST(ManualClock, SleepersWakeOnlyOnceTheClockReachesTheirDeadline) {
    ManualClock clock(Instant(1000));
    auto late = asio::co_spawn(sharedPool(), sleepAndRead(clock, Instant(1060)), asio::use_future);
    auto early = asio::co_spawn(makeStrand(), sleepAndRead(clock, Instant(1010)), asio::use_future);
    // The coroutines start on other threads; without this wait the counts below could be read
    // before both sleeps are registered.
    ASSERT_TRUE(clock.waitForSleepers(2));
    // Sorted by deadline, although the later one was started first.
    EXPECT_EQ(clock.deadlines(), (std::vector{Instant(1010), Instant(1060)}));

    // 1000 + 9.5 = 1009.5 is still short of 1010; the next 0.5 reaches it exactly, which is enough
    // to wake.
    clock.advance(9.5);
    EXPECT_EQ(clock.sleeperCount(), 2u);
    clock.advance(0.5);
    ASSERT_TRUE(isReady(early, 10s));
    EXPECT_EQ(early.get(), Instant(1010));
    EXPECT_EQ(clock.sleeperCount(), 1u);
    EXPECT_FALSE(isReady(late));

    // Jumping far past a deadline wakes the sleeper once, at the new time.
    clock.advance(3600);
    ASSERT_TRUE(isReady(late, 10s));
    // 1010 + 3600 = 4610, not the deadline of 1060.
    EXPECT_EQ(late.get(), Instant(4610));
}

TEST(ManualClock, SettingTheClockMovesItBothWays) {
    ManualClock clock(Instant(1000));
    auto sleeping = asio::co_spawn(sharedPool(), clock.sleep(Instant(1100)), asio::use_future);
    ASSERT_TRUE(clock.waitForSleepers(1));
    clock.set(Instant(500));
    EXPECT_EQ(clock.now(), Instant(500));
    // Moving back neither wakes nor drops a sleeper; its deadline stays at 1100.
    EXPECT_EQ(clock.sleeperCount(), 1u);
    clock.advance(-10); // refused: advancing never goes back
    clock.advance(std::nan(""));
    EXPECT_EQ(clock.now(), Instant(500));
    // Moves the clock to the earliest deadline and returns it; with nobody asleep there is nothing
    // to return.
    EXPECT_EQ(clock.advanceToNextDeadline(), Instant(1100));
    ASSERT_TRUE(isReady(sleeping, 10s));
    EXPECT_EQ(clock.advanceToNextDeadline(), std::nullopt);
}

TEST(ManualClock, CancellingASleepEndsItWithACancellationError) {
    ManualClock clock;
    const Executor strand = makeStrand();
    asio::cancellation_signal cancel;
    auto sleeping = asio::co_spawn(strand, clock.sleep(clock.now() + 60),
                                   asio::bind_cancellation_slot(cancel.slot(), asio::use_future));
    ASSERT_TRUE(clock.waitForSleepers(1));
    // Emitted on the coroutine's strand, because a cancellation signal must not be used while the
    // coroutine runs on another thread.
    asio::post(strand, [&] { cancel.emit(asio::cancellation_type::terminal); });
    ASSERT_TRUE(isReady(sleeping, 10s));
    EXPECT_THROW(sleeping.get(), CancellationError);
    EXPECT_EQ(clock.sleeperCount(), 0u);
}

TEST(ManualClock, DestroyingTheClockEndsEverySleep) {
    auto clock = std::make_unique<ManualClock>();
    auto sleeping = asio::co_spawn(sharedPool(), clock->sleep(clock->now() + 60), asio::use_future);
    ASSERT_TRUE(clock->waitForSleepers(1));
    clock.reset();
    ASSERT_TRUE(isReady(sleeping, 10s));
    EXPECT_THROW(sleeping.get(), CancellationError);
}

TEST(ManualClock, ManySleepersOnManyThreadsAllWake) {
    ManualClock clock(Instant(0));
    std::vector<std::future<Instant>> sleepers;
    // Eight sleepers for each deadline from 1 to 8.
    for (int i = 0; i < 64; ++i)
        sleepers.push_back(
            asio::co_spawn(makeStrand(), sleepAndRead(clock, Instant(1 + i % 8)), asio::use_future));
    ASSERT_TRUE(clock.waitForSleepers(sleepers.size()));
    std::vector<std::thread> movers;
    // Four moves of 2 reach 8, the latest deadline, in whatever order the threads run; a lost move
    // would leave sleepers behind.
    for (int i = 0; i < 4; ++i)
        movers.emplace_back([&clock] { clock.advance(2); });
    for (auto& mover : movers)
        mover.join();
    EXPECT_EQ(clock.now(), Instant(8)); // concurrent moves add up
    for (auto& sleeper : sleepers) {
        ASSERT_TRUE(isReady(sleeper, 10s));
        EXPECT_LE(sleeper.get(), Instant(8));
    }
    EXPECT_EQ(clock.sleeperCount(), 0u);
}

} // namespace
} // namespace corvane
