/*
 * Checks how a coroutine suspended by suspendOn is ended through its Waiter. The coroutine runs on
 * a pool strand and puts its waiter into a mutex-guarded Slot; the test thread takes it out,
 * completes, cancels or drops it, and reads from a future a string that tells both the outcome and
 * whether the resumption ran on the strand. Test and coroutine share the Slot through a
 * shared_ptr. take has to follow the spawn, since it blocks until put has run.
 */
#include "engine/async/Waiter.h"

#include "tests/support/AsyncTest.h"

#include <asio/bind_cancellation_slot.hpp>
#include <asio/cancellation_signal.hpp>
#include <asio/post.hpp>
#include <asio/strand.hpp>
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>

namespace corvane {
namespace {

using namespace std::chrono_literals;
using Strand = asio::strand<asio::thread_pool::executor_type>;

// Where a suspended coroutine's waiter is handed over, for the test thread to
// end it.
struct Slot {
    std::mutex mutex;
    std::condition_variable published;
    Waiter<int> waiter;
    int cancels = 0;

    void put(Waiter<int> handed) {
        {
            std::lock_guard lock(mutex);
            waiter = std::move(handed);
        }
        published.notify_all();
    }

    // Blocks until put has stored a waiter, for at most ten seconds. On a timeout the returned
    // waiter is empty, so the caller has to test it.
    Waiter<int> take() {
        std::unique_lock lock(mutex);
        published.wait_for(lock, 10s, [this] { return static_cast<bool>(waiter); });
        return std::move(waiter);
    }

    void cancel() {
        Waiter<int> taken;
        {
            std::lock_guard lock(mutex);
            ++cancels;
            taken = std::move(waiter);
        }
        // Cancelled after the lock is released, so nothing the completion sets off runs under the
        // mutex. If take already moved the waiter out, taken is empty and only the count goes up.
        taken.cancel();
    }
};

// Waits on `slot` and gives what it was resumed with, plus "@strand" when the
// resumption ran on `strand`.
Task<std::string> waitOn(std::shared_ptr<Slot> slot, Strand strand) {
    // The first callback hands the waiter over, the second runs when the awaiting coroutine is
    // cancelled. Both hold the shared_ptr by value, which keeps the slot alive as long as they
    // are.
    auto suspension = suspendOn<int>([slot](Waiter<int> waiter) { slot->put(std::move(waiter)); },
                                     [slot] { slot->cancel(); });
    std::string outcome;
    try {
        outcome = std::to_string(co_await std::move(suspension));
    } catch (const CancellationError&) {
        outcome = "cancelled";
    } catch (const std::exception& error) {
        outcome = std::string("failed: ") + error.what();
    }
    // Evaluated after the wait has ended, so it tells where the coroutine was resumed: the value 7
    // on the strand gives "7@strand".
    co_return outcome + (strand.running_in_this_thread() ? "@strand" : "@elsewhere");
}

TEST(Waiter, EndsTheWaitOnTheCoroutinesOwnExecutorAsTheHolderChooses) {
    struct Row {
        const char* name;
        std::function<void(Waiter<int>&)> end;
        std::string expected;
    };
    const Row rows[] = {
        {"resumed with a value", [](Waiter<int>& waiter) { waiter.resume(7); }, "7@strand"},
        {"failed",
         [](Waiter<int>& waiter) { waiter.fail(std::make_exception_ptr(std::runtime_error("boom"))); },
         "failed: boom@strand"},
        {"cancelled", [](Waiter<int>& waiter) { waiter.cancel(); }, "cancelled@strand"},
        {"dropped uncompleted", [](Waiter<int>& waiter) { Waiter<int> gone = std::move(waiter); },
         "cancelled@strand"},
        {"assigned over", [](Waiter<int>& waiter) { waiter = Waiter<int>(); }, "cancelled@strand"},
    };
    const Strand strand = asio::make_strand(sharedPool());
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        auto slot = std::make_shared<Slot>();
        auto waiting = testing::spawn(strand, waitOn(slot, strand));
        Waiter<int> waiter = slot->take();
        ASSERT_TRUE(waiter);
        row.end(waiter);
        // Whichever way the wait ended, the holder's waiter must now be empty, also after being
        // moved from or assigned over.
        EXPECT_FALSE(waiter);
        // A waiter is completed once: later calls do nothing.
        waiter.resume(8);
        waiter.cancel();
        ASSERT_EQ(waiting.wait_for(10s), std::future_status::ready);
        EXPECT_EQ(waiting.get(), row.expected);
    }
}

TEST(Waiter, ResumingNeverRunsTheCoroutineOnTheCompletersStack) {
    const Strand strand = asio::make_strand(sharedPool());
    auto slot = std::make_shared<Slot>();
    auto waiting = testing::spawn(strand, waitOn(slot, strand));
    Waiter<int> waiter = slot->take();
    // Completed from inside the strand itself: the coroutine must still wait for
    // this handler to return before it runs.
    std::promise<bool> ranInline;
    asio::post(strand, [&] {
        waiter.resume(1);
        // The zero wait only polls, while this handler still occupies the strand. Had resume run
        // the coroutine inline, the future would be ready by now and the promise would get true.
        ranInline.set_value(waiting.wait_for(0s) == std::future_status::ready);
    });
    EXPECT_FALSE(ranInline.get_future().get());
    EXPECT_EQ(waiting.get(), "1@strand");
}

TEST(Waiter, CancellingTheAwaitingCoroutineAsksTheOwnerToLetGo) {
    const Strand strand = asio::make_strand(sharedPool());
    auto slot = std::make_shared<Slot>();
    asio::cancellation_signal signal;
    auto waiting = testing::spawn(strand, waitOn(slot, strand), signal.slot());
    {
        // Waits for the waiter to be published but leaves it in the slot, so that Slot::cancel
        // still finds it there to complete.
        std::unique_lock lock(slot->mutex);
        ASSERT_TRUE(slot->published.wait_for(lock, 10s, [&] { return static_cast<bool>(slot->waiter); }));
    }
    // Emitted on the coroutine's own strand, because an asio cancellation signal must not be used
    // concurrently with the operation it is bound to.
    asio::post(strand, [&] { signal.emit(asio::cancellation_type::terminal); });
    ASSERT_EQ(waiting.wait_for(10s), std::future_status::ready);
    EXPECT_EQ(waiting.get(), "cancelled@strand");
    EXPECT_EQ(slot->cancels, 1);
}

} // namespace
} // namespace corvane
