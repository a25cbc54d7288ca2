/*
 * Checks that the manual timer service fires callbacks by due time as simulated time advances,
 * moving a shared media clock along with it. Timers live only as long as their handles, so each
 * test keeps those it expects to fire.
 */
#include "tests/support/ManualTimerService.h"
#include "tests/support/ManualMediaClock.h"

#include <gtest/gtest.h>

namespace corvane {
namespace {

using Armed = testing::ManualTimerService::Armed;

TEST(ManualTimerServiceTest, FiresInDeadlineOrderAndMovesTheMediaClock) {
    testing::ManualMediaClock clock{100};
    testing::ManualTimerService timers(clock);
    std::vector<std::string> fired;
    std::vector<double> at;
    auto late = timers.oneShot(2, 0.1, [&] {
        fired.push_back("late");
        at.push_back(clock.now());
    });
    auto early = timers.oneShot(1, 0.1, [&] {
        fired.push_back("early");
        at.push_back(clock.now());
    });
    // Due at 102 like "late" but armed after it, so it must fire second.
    auto tied = timers.oneShot(2, 0.3, [&] { fired.push_back("tied"); });
    EXPECT_EQ(timers.armed(), (std::vector<Armed>{{101, 0.1, {}}, {102, 0.1, {}}, {102, 0.3, {}}}));

    timers.advance(5);
    EXPECT_EQ(fired, (std::vector<std::string>{"early", "late", "tied"}));
    EXPECT_EQ(at, (std::vector<double>{101, 102}));
    EXPECT_EQ(clock.now(), 105);
    EXPECT_EQ(timers.count(), 0u);
}

TEST(ManualTimerServiceTest, RepeatsAndCancelsEvenFromItsOwnHandler) {
    testing::ManualTimerService timers(0);
    int ticks = 0;
    TimerService::TimerPtr timer;
    // The handler resets its own handle at the second tick, at time 6, so nothing fires at 9, 12,
    // 15 or 18.
    timer = timers.repeating(3, 0.2, [&] {
        if (++ticks == 2)
            timer.reset();
    });
    EXPECT_EQ(timers.next(), (Armed{3, 0.2, 3.0}));
    timers.advance(20);
    EXPECT_EQ(ticks, 2);

    int shots = 0;
    auto cancelled = timers.oneShot(1, 0, [&] { ++shots; });
    cancelled.reset();
    timers.advance(2);
    EXPECT_EQ(shots, 0);

    // A handler that arms another timer due within the same advance sees it fire too.
    TimerService::TimerPtr second;
    // The handle is stored outside the handler, since a local one would cancel the new timer on
    // return. Both are due at 23.
    auto first = timers.oneShot(1, 0, [&] { second = timers.oneShot(0, 0, [&] { ++shots; }); });
    timers.advance(1);
    EXPECT_EQ(shots, 1);
}

} // namespace
} // namespace corvane
