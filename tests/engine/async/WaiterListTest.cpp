/*
 * Checks a list of suspended coroutines that are ordered by tag and guarded, together with a
 * value, by one lock. A test spawns waiters on a strand, waits until the list holds them, then
 * resumes, cancels or abandons them. Each waiter writes how it ended to a shared journal, which
 * shows both the order of resumption and that nobody ended twice or not at all.
 */
#include "engine/async/WaiterList.h"

#include "tests/support/AsyncTest.h"

#include <asio/bind_cancellation_slot.hpp>
#include <asio/cancellation_signal.hpp>
#include <asio/post.hpp>
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace corvane {
namespace {

using namespace std::chrono_literals;

// A list of waiters under tags, with a count the callbacks keep as the guarded value.
using Waiters = WaiterList<int, int>;

// What one waiter reports, in the order the waiters resumed.
struct Journal {
    // Needed because waiters on different strands write at the same time, while the test's thread
    // reads.
    std::mutex mutex;
    std::vector<std::string> lines;

    void add(std::string line) {
        std::lock_guard lock(mutex);
        lines.push_back(std::move(line));
    }
    // Returns a copy, so the lines can be compared without holding the lock.
    std::vector<std::string> read() {
        std::lock_guard lock(mutex);
        return lines;
    }
};

// Holds only the wait, not the list.
Task<void> waitIn(Task<void> waited, std::string name, std::shared_ptr<Journal> journal) {
    // A cancellation is recorded and not passed on, so the future becomes ready normally in both
    // cases.
    try {
        co_await std::move(waited);
        journal->add(name + " resumed");
    } catch (const CancellationError&) {
        journal->add(name + " cancelled");
    }
}

// Waiters made through start share one strand, so their journal lines come in the order in which
// they were resumed.
class WaiterListTest : public ::testing::Test {
protected:
    // Starts a waiter under `tag` on the strand and waits until it is in the list.
    std::future<void> start(int tag, std::string name) {
        // Waiting for the list to grow makes the arrival order certain between one start and the
        // next. It counts on no waiter leaving meanwhile, since then the size might not rise above
        // `before`.
        const size_t before = size();
        auto future =
            testing::spawn(strand, waitIn(waiters.wait(tag), std::move(name), journal), nextSignal().slot());
        EXPECT_TRUE(waiters.waitUntil([before](int, const auto& list) { return list.size() > before; }, 10s));
        return future;
    }

    // One signal for each start, so the signal's index is the waiter's place in the order of
    // starting. They are held by pointer so that a growing vector does not move a signal whose
    // slot is in use.
    asio::cancellation_signal& nextSignal() {
        signals.push_back(std::make_unique<asio::cancellation_signal>());
        return *signals.back();
    }

    // Takes the index of the start, from 0, and emits on the strand where the waiter runs. The
    // signal is looked up only there, so no start may add to the vector while this is pending.
    void cancel(size_t started) {
        asio::post(strand, [this, started] { signals[started]->emit(asio::cancellation_type::terminal); });
    }

    size_t size() const {
        return waiters.with([](int, const auto& list) { return list.size(); });
    }
    std::vector<int> tags() const {
        return waiters.with([](int, const auto& list) { return list.tags(); });
    }

    // Returns void because a failing ASSERT returns from its function without a value. Such a
    // failure leaves this helper but not the calling test.
    static void finish(std::vector<std::future<void>>& futures) {
        for (auto& future : futures)
            ASSERT_EQ(future.wait_for(10s), std::future_status::ready);
    }

    Executor strand = makeStrand();
    Waiters waiters;
    std::shared_ptr<Journal> journal = std::make_shared<Journal>();
    std::vector<std::unique_ptr<asio::cancellation_signal>> signals;
};

TEST_F(WaiterListTest, WaitersKeepTheOrderOfTheirTagsThenOfTheirArrival) {
    std::vector<std::future<void>> futures;
    futures.push_back(start(3, "a"));
    futures.push_back(start(1, "b"));
    futures.push_back(start(2, "c"));
    futures.push_back(start(1, "d"));
    // Tag 1 is there twice, for b and d; the journal below shows that b, which came first, is
    // resumed first.
    EXPECT_EQ(tags(), (std::vector<int>{1, 1, 2, 3}));

    waiters.with([](int&, auto& list) { list.resumeIf([](int tag) { return tag <= 2; }); });
    // Resumed waiters have left the list by the time the callback returns, whether or not their
    // coroutines have run yet.
    EXPECT_EQ(tags(), std::vector<int>{3});
    for (size_t resumed : {1, 2, 3})
        ASSERT_EQ(futures[resumed].wait_for(10s), std::future_status::ready);
    // Tag 3 fails the test for tag <= 2, so a is still waiting.
    EXPECT_EQ(futures[0].wait_for(0s), std::future_status::timeout);
    waiters.with([](int&, auto& list) { list.resumeAll(); });
    finish(futures);
    // Resumptions are posted to the one strand in list order.
    EXPECT_EQ(journal->read(),
              (std::vector<std::string>{"b resumed", "d resumed", "c resumed", "a resumed"}));
}

TEST_F(WaiterListTest, ACancelledWaiterLeavesByItsIdAndTheOthersWaitOn) {
    auto a = start(0, "a");
    auto b = start(0, "b");
    auto c = start(0, "c");
    cancel(1);
    // All three have the same tag, so removal by tag could not single out b.
    ASSERT_EQ(b.wait_for(10s), std::future_status::ready);
    EXPECT_EQ(journal->read(), std::vector<std::string>{"b cancelled"});
    EXPECT_EQ(size(), 2u);
    EXPECT_EQ(a.wait_for(0s), std::future_status::timeout);

    waiters.with([](int&, auto& list) { list.resumeAll(); });
    ASSERT_EQ(a.wait_for(10s), std::future_status::ready);
    ASSERT_EQ(c.wait_for(10s), std::future_status::ready);
    EXPECT_EQ(journal->read(), (std::vector<std::string>{"b cancelled", "a resumed", "c resumed"}));
    // A cancellation that comes after its waiter was resumed does nothing.
    cancel(0);
    // The strand runs what is posted in order, so once this marker has run, the cancellation
    // before it has been dealt with.
    std::promise<void> settled;
    asio::post(strand, [&settled] { settled.set_value(); });
    settled.get_future().get();
    EXPECT_EQ(journal->read().size(), 3u);
}

TEST_F(WaiterListTest, TheReadyCheckSeesTheGuardedValueUnderTheLock) {
    // The guarded value counts wake-ups left over; a wait takes one instead of waiting.
    waiters.with([](int& spare, auto&) { spare = 1; });
    // Takes the handle by value: copies share one list, which is why the test can see this waiter
    // through `waiters`.
    auto takeOrWait = [](Waiters list) -> Task<bool> {
        bool tookSpare = false;
        // Returning true means that there is no need to wait. The check and the decrement happen
        // under the same lock, so two waits cannot take the same spare.
        Task<void> waited = list.wait(0, [&tookSpare](int& spare, const auto&) {
            tookSpare = spare > 0;
            if (tookSpare)
                --spare;
            return tookSpare;
        });
        co_await std::move(waited);
        co_return tookSpare;
    };
    EXPECT_TRUE(testing::syncWait(takeOrWait(waiters), strand));
    EXPECT_EQ(size(), 0u);

    // The first wait used the only spare, so this one has to join the list and be resumed, and
    // reports false.
    auto second = testing::spawn(strand, takeOrWait(waiters));
    ASSERT_TRUE(waiters.waitUntil([](int, const auto& list) { return list.size() == 1; }, 10s));
    waiters.with([](int&, auto& list) { list.resumeAll(); });
    ASSERT_EQ(second.wait_for(10s), std::future_status::ready);
    EXPECT_FALSE(second.get());
}

TEST_F(WaiterListTest, WaitersStillInTheListWhenTheLastHandleGoesAreCancelled) {
    auto owned = std::make_unique<Waiters>();
    // waitIn is given only the task. A coroutine that held a handle of its own, as takeOrWait
    // does, would keep the list alive and the reset below would cancel nobody.
    auto waiting = testing::spawn(strand, waitIn(owned->wait(0), "a", journal));
    ASSERT_TRUE(owned->waitUntil([](int, const auto& list) { return list.size() == 1; }, 10s));
    owned.reset();
    ASSERT_EQ(waiting.wait_for(10s), std::future_status::ready);
    EXPECT_EQ(journal->read(), std::vector<std::string>{"a cancelled"});
}

TEST_F(WaiterListTest, WaitUntilGivesUpAfterItsTimeout) {
    EXPECT_FALSE(waiters.waitUntil([](int, const auto& list) { return !list.empty(); }, 20ms));
    // A condition that already holds succeeds even with no time to wait.
    EXPECT_TRUE(waiters.waitUntil([](int, const auto& list) { return list.empty(); }, 0ms));
}

TEST_F(WaiterListTest, ManyWaitersOnManyThreadsEachEndOnce) {
    constexpr int rounds = 200;
    std::vector<std::future<void>> futures;
    std::vector<Executor> strands;
    std::vector<std::unique_ptr<asio::cancellation_signal>> cancels;
    // Each waiter has its own strand, so they can really run in parallel; i % 7 spreads them over
    // the tags 0 to 6.
    for (int i = 0; i < rounds; ++i) {
        strands.push_back(makeStrand());
        cancels.push_back(std::make_unique<asio::cancellation_signal>());
        futures.push_back(testing::spawn(
            strands.back(), waitIn(waiters.wait(i % 7), std::to_string(i), journal), cancels.back()->slot()));
    }
    // Every waiter in the list first: one that joined after the last resumeAll would wait for ever.
    ASSERT_TRUE(waiters.waitUntil([](int, const auto& list) { return list.size() == rounds; }, 10s));
    // Cancel every third from its own strand while other threads resume the rest.
    for (int i = 0; i < rounds; i += 3)
        asio::post(strands[i], [&cancels, i] { cancels[i]->emit(asio::cancellation_type::terminal); });
    // One thread resumes the even tags and the other the odd ones, both racing the cancellations.
    // Whichever reaches a waiter first decides how it ends.
    std::thread resumer([this] {
        for (int i = 0; i < 50; ++i) {
            waiters.with([](int&, auto& list) { list.resumeIf([](int tag) { return tag % 2 == 0; }); });
            std::this_thread::yield();
        }
    });
    std::thread other([this] {
        for (int i = 0; i < 50; ++i) {
            waiters.with([](int&, auto& list) { list.resumeIf([](int tag) { return tag % 2 == 1; }); });
            std::this_thread::yield();
        }
    });
    resumer.join();
    other.join();
    // Picks up any waiter that the two loops and the cancellations have left.
    waiters.with([](int&, auto& list) { list.resumeAll(); });
    finish(futures);
    // Exactly 200 lines: a waiter both resumed and cancelled would add one, and a lost waiter
    // would leave one out.
    EXPECT_EQ(journal->read().size(), static_cast<size_t>(rounds));
    EXPECT_EQ(size(), 0u);
}

} // namespace
} // namespace corvane
