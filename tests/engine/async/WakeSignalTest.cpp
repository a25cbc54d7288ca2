/*
 * Checks a wake-up signal that a coroutine waits on and other threads may poke, with and without a
 * deadline. The fixture runs the waits on a strand: start launches one and settles, so the test
 * finds it suspended before it pokes, cancels or advances the ManualClock. Results come back
 * through futures, polled with a short wait to show that a coroutine is still suspended and with
 * ten seconds when it ought to finish. isPending and hasWaiter then tell whether a wake-up or a
 * waiter was left behind.
 */
#include "engine/async/WakeSignal.h"

#include "tests/support/AsyncTest.h"
#include "tests/support/ManualClock.h"

#include <asio/bind_cancellation_slot.hpp>
#include <asio/cancellation_signal.hpp>
#include <asio/post.hpp>
#include <asio/use_future.hpp>
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <thread>

namespace corvane {
namespace {

using namespace std::chrono_literals;
using testing::ManualClock;

// The loop that waits on the signal runs on a strand, as the scheduler's does.
class WakeSignalTest : public ::testing::Test {
protected:
    // Runs everything already posted to the strand, so a coroutine started before
    // has reached its first suspension.
    void settle() { asio::post(strand, asio::use_future).get(); }

    template <class T>
    std::future<T> start(Task<T> task) {
        // co_spawn queues the coroutine's first step on the strand ahead of settle's empty
        // handler, so that step has run when settle returns. This must be called from outside the
        // strand, as settle blocks its thread until the strand has run the handler.
        auto future = asio::co_spawn(strand, std::move(task), asio::use_future);
        settle();
        return future;
    }

    // Starts `task` with a cancellation slot the test can emit on.
    template <class T>
    std::future<T> startCancellable(Task<T> task) {
        auto future = asio::co_spawn(strand, std::move(task),
                                     asio::bind_cancellation_slot(cancel.slot(), asio::use_future));
        settle();
        return future;
    }

    // Emits on the strand, where the coroutine runs, so the signal is never used from two threads
    // at once. settle then makes sure the emission has happened before the test goes on.
    void emitCancel() {
        asio::post(strand, [this] { cancel.emit(asio::cancellation_type::terminal); });
        settle();
    }

    template <class T>
    static bool isReady(const std::future<T>& future, std::chrono::milliseconds wait = 0ms) {
        return future.wait_for(wait) == std::future_status::ready;
    }

    Executor strand = makeStrand();
    // An asio slot holds a single handler, so a test can have one cancellable coroutine bound to
    // this at a time.
    asio::cancellation_signal cancel;
    WakeSignal signal;
};

TEST_F(WakeSignalTest, PokesWhileNobodyWaitsCollapseIntoOnePendingWakeUp) {
    signal.poke();
    signal.poke();
    EXPECT_TRUE(signal.isPending());
    testing::syncWait(signal.wait(), strand); // returns at once
    EXPECT_FALSE(signal.isPending());

    // Had the two pokes been counted separately, this wait would return at once; it suspends
    // because the first wait used up the whole pending state.
    auto second = start(signal.wait());
    EXPECT_TRUE(signal.hasWaiter());
    EXPECT_FALSE(isReady(second));
    signal.poke();
    ASSERT_TRUE(isReady(second, 10s));
    second.get();
    EXPECT_FALSE(signal.isPending());
}

TEST_F(WakeSignalTest, APokeFromAnotherThreadWakesTheWaiterAndLeavesNothingPending) {
    auto waiting = start(signal.wait());
    ASSERT_TRUE(signal.hasWaiter());
    // The join means poke has returned before the future is looked at, so what follows tests its
    // effect and not its timing.
    std::thread([this] { signal.poke(); }).join();
    ASSERT_TRUE(isReady(waiting, 10s));
    waiting.get();
    EXPECT_FALSE(signal.isPending());
    EXPECT_FALSE(signal.hasWaiter());

    auto next = start(signal.wait());
    EXPECT_FALSE(isReady(next));
    signal.poke();
    ASSERT_TRUE(isReady(next, 10s));
}

TEST_F(WakeSignalTest, ACancelledWaitReturnsNormallyAndLeavesNoWakeUpBehind) {
    auto waiting = startCancellable(signal.wait());
    ASSERT_TRUE(signal.hasWaiter());
    emitCancel();
    ASSERT_TRUE(isReady(waiting, 10s));
    EXPECT_NO_THROW(waiting.get());
    EXPECT_FALSE(signal.isPending());
    EXPECT_FALSE(signal.hasWaiter());
    // A cancellation after a poke took the waiter changes nothing either.
    emitCancel();
    EXPECT_FALSE(signal.isPending());
}

TEST_F(WakeSignalTest, ASecondWaiterTakesTheSlotAndTheFirstWakes) {
    auto first = start(signal.wait());
    // Registering the second wait is enough to release the first, without a poke. The poke below
    // therefore belongs to the second alone and leaves nothing pending.
    auto second = start(signal.wait());
    ASSERT_TRUE(isReady(first, 10s));
    EXPECT_FALSE(isReady(second));
    signal.poke();
    ASSERT_TRUE(isReady(second, 10s));
    EXPECT_FALSE(signal.isPending());
}

TEST_F(WakeSignalTest, DestroyingTheSignalWakesItsWaiter) {
    auto owned = std::make_unique<WakeSignal>();
    auto waiting = start(owned->wait());
    // The coroutine outlives the object it waits on, and its future must still become ready,
    // without an exception.
    owned.reset();
    ASSERT_TRUE(isReady(waiting, 10s));
    EXPECT_NO_THROW(waiting.get());
}

TEST_F(WakeSignalTest, APokeBeforeTheDeadlineWakesAndEndsTheSleep) {
    ManualClock clock;
    auto waiting = start(signal.wait(clock, clock.now() + 60));
    // Holds the test back until the deadline's sleep is registered with the clock, so the advance
    // below acts on a sleeper that is really there.
    ASSERT_TRUE(clock.waitForSleepers(1));
    EXPECT_EQ(clock.deadlines(), std::vector{clock.now() + 60});
    EXPECT_TRUE(signal.hasWaiter());

    // 59 of the 60 leaves the deadline one short, so only the poke can end this wait. The sleeper
    // count of zero further down shows that the sleep was ended along with it.
    clock.advance(59);
    EXPECT_FALSE(isReady(waiting, 1ms));
    std::thread([this] { signal.poke(); }).join();
    ASSERT_TRUE(isReady(waiting, 10s));
    EXPECT_EQ(waiting.get(), WakeSignal::Wake::poked);
    EXPECT_EQ(clock.sleeperCount(), 0u);
    EXPECT_FALSE(signal.isPending());
    EXPECT_FALSE(signal.hasWaiter());
}

TEST_F(WakeSignalTest, TheDeadlineWakesWhenNoPokeCame) {
    ManualClock clock;
    auto waiting = start(signal.wait(clock, clock.now() + 60));
    ASSERT_TRUE(clock.waitForSleepers(1));
    // 59.9 leaves the sleeper in place; the further 0.1 brings the clock to the deadline at 60.
    clock.advance(59.9);
    EXPECT_EQ(clock.sleeperCount(), 1u);
    clock.advance(0.1);
    ASSERT_TRUE(isReady(waiting, 10s));
    EXPECT_EQ(waiting.get(), WakeSignal::Wake::deadline);
    EXPECT_FALSE(signal.hasWaiter());

    // The signal's wait was withdrawn, so a later poke stays pending.
    signal.poke();
    EXPECT_TRUE(signal.isPending());
}

TEST_F(WakeSignalTest, APendingWakeUpWinsOverADeadlineAlreadyPassed) {
    ManualClock clock;
    signal.poke();
    // The pending poke is looked at before the deadline, which lies one in the past here, and the
    // wait uses it up.
    EXPECT_EQ(testing::syncWait(signal.wait(clock, clock.now() - 1), strand), WakeSignal::Wake::poked);
    EXPECT_FALSE(signal.isPending());
    // With nothing pending, a deadline equal to the present time already counts as reached, and
    // the wait ends without leaving a sleeper.
    EXPECT_EQ(testing::syncWait(signal.wait(clock, clock.now()), strand), WakeSignal::Wake::deadline);
    EXPECT_EQ(clock.sleeperCount(), 0u);
}

TEST_F(WakeSignalTest, WithoutADeadlineOnlyAPokeWakes) {
    ManualClock clock;
    auto waiting = start(signal.wait(clock, std::nullopt));
    // Without a deadline no sleep is registered, so the clock has nobody to wake however far it
    // advances.
    EXPECT_EQ(clock.sleeperCount(), 0u);
    clock.advance(1e6);
    EXPECT_FALSE(isReady(waiting, 1ms));
    signal.poke();
    ASSERT_TRUE(isReady(waiting, 10s));
    EXPECT_EQ(waiting.get(), WakeSignal::Wake::poked);
}

TEST_F(WakeSignalTest, CancellingAWaitWithADeadlineEndsBothHalves) {
    ManualClock clock;
    auto waiting = startCancellable(signal.wait(clock, clock.now() + 60));
    ASSERT_TRUE(clock.waitForSleepers(1));
    emitCancel();
    ASSERT_TRUE(isReady(waiting, 10s));
    EXPECT_EQ(waiting.get(), WakeSignal::Wake::cancelled);
    // Cancelling has to withdraw both the sleep on the clock and the waiter in the signal; either
    // one left behind would show in these counts.
    EXPECT_EQ(clock.sleeperCount(), 0u);
    EXPECT_FALSE(signal.hasWaiter());
    EXPECT_FALSE(signal.isPending());
}

// A poke racing the deadline is either the wake-up or left pending, never lost.
TEST_F(WakeSignalTest, APokeRacingTheDeadlineIsNeverLost) {
    ManualClock clock;
    for (int round = 0; round < 200; ++round) {
        SCOPED_TRACE(round);
        auto waiting = asio::co_spawn(strand, signal.wait(clock, clock.now() + 10), asio::use_future);
        // Stands in for settle here: once the sleeper is registered, the advance by 10 below
        // reaches its deadline while the other thread pokes.
        ASSERT_TRUE(clock.waitForSleepers(1));
        std::thread poker([this] { signal.poke(); });
        clock.advance(10);
        poker.join();
        ASSERT_TRUE(isReady(waiting, 10s));
        const WakeSignal::Wake wake = waiting.get();
        ASSERT_NE(wake, WakeSignal::Wake::cancelled);
        // The two sides must differ. Both false would mean the deadline won and the poke vanished;
        // both true would mean that one poke woke the waiter and also stayed pending.
        EXPECT_NE(wake == WakeSignal::Wake::poked, signal.isPending());
        EXPECT_FALSE(signal.hasWaiter());
        EXPECT_EQ(clock.sleeperCount(), 0u);
        // Uses up a poke left over from this round. Otherwise the next round's wait would return
        // at once and no sleeper would ever register.
        if (signal.isPending())
            testing::syncWait(signal.wait(), strand);
    }
}

} // namespace
} // namespace corvane
