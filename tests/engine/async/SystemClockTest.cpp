#include "engine/async/SystemClock.h"

#include "tests/support/AsyncTest.h"

#include <asio/bind_cancellation_slot.hpp>
#include <asio/cancellation_signal.hpp>
#include <asio/post.hpp>
#include <asio/this_coro.hpp>
#include <asio/use_future.hpp>
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <future>

namespace corvane {
namespace {

using namespace std::chrono_literals;

TEST(SystemClock, NowIsTheWallClock) {
    const SystemClock clock;
    const double unix =
        std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
    EXPECT_NEAR(clock.now().unixTime(), unix, 5.0);
    const NowFunction now = systemNow();
    ASSERT_TRUE(now);
    EXPECT_NEAR(now().unixTime(), unix, 5.0);
}

TEST(SystemClock, ToleranceIsATenthWithAFloor) {
    EXPECT_DOUBLE_EQ(SystemClock::tolerance(100), 10);
    EXPECT_DOUBLE_EQ(SystemClock::tolerance(0.2), 0.05);
    EXPECT_DOUBLE_EQ(SystemClock::tolerance(0.5), 0.05);
}

TEST(SystemClock, ASleepThatIsNotAheadReturnsAtOnce) {
    SystemClock clock;
    EXPECT_NO_THROW(testing::syncWait(clock.sleep(clock.now() - 3600)));
    EXPECT_NO_THROW(testing::syncWait(clock.sleep(Instant::distantPast())));
    EXPECT_NO_THROW(testing::syncWait(clock.sleep(Instant(std::nan("")))));
}

// The real timer cannot be replaced by a manual clock; this sleep is kept short.
TEST(SystemClock, ASleepLastsUntilItsTarget) {
    SystemClock clock;
    const auto started = std::chrono::steady_clock::now();
    testing::syncWait(clock.sleep(clock.now() + 0.03), makeStrand());
    EXPECT_GE(std::chrono::steady_clock::now() - started, 25ms);
}

// Yields once before sleeping, and keeps asio from refusing the sleep outright
// when the cancellation came during that yield, so the sleep itself sees it.
Task<void> yieldThenSleep(SystemClock& clock, Instant until) {
    co_await asio::this_coro::throw_if_cancelled(false);
    co_await asio::post(asio::use_awaitable);
    co_await clock.sleep(until);
}

TEST(SystemClock, CancellingASleepEndsItWithACancellationError) {
    SystemClock clock;
    const Executor strand = makeStrand();
    for (const bool beforeSleep : {false, true}) {
        SCOPED_TRACE(beforeSleep ? "cancelled before it sleeps" : "cancelled while it sleeps");
        asio::cancellation_signal cancel;
        Task<void> task =
            beforeSleep ? yieldThenSleep(clock, clock.now() + 3600) : clock.sleep(clock.now() + 3600);
        auto sleeping = asio::co_spawn(strand, std::move(task),
                                       asio::bind_cancellation_slot(cancel.slot(), asio::use_future));
        // Posted after the coroutine's start, so it lands once the coroutine waits.
        asio::post(strand, [&] { cancel.emit(asio::cancellation_type::terminal); });
        ASSERT_EQ(sleeping.wait_for(10s), std::future_status::ready);
        EXPECT_THROW(sleeping.get(), CancellationError);
    }
}

} // namespace
} // namespace corvane
