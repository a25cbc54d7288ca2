/*
 * Checks when the timers of QtTimerService fire, and that they stop, by running a real Qt event
 * loop for a limited time. Delays are given in seconds, while the event loop helpers count in
 * milliseconds. A timer lives as long as the handle it returned, so the tests hold on to that
 * handle while they wait.
 */
#include "platform/qttimers/QtTimerService.h"
#include "tests/support/QtEventLoop.h"
#include "tests/support/QtTestApplication.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>

#include <gtest/gtest.h>

#include <limits>

namespace corvane {
namespace {

class QtTimerServiceTest : public ::testing::Test {
protected:
    void SetUp() override { testing::qtTestApplication(); }
    // Objects given to deleteLater are freed here, not in the middle of the next test; a null
    // receiver means those of all objects.
    void TearDown() override { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    QtTimerService timers;
};

TEST_F(QtTimerServiceTest, OneShotFiresOnceNoEarlierThanItsDelay) {
    QElapsedTimer elapsed;
    elapsed.start();
    int fired = 0;
    qint64 at = 0;
    auto timer = timers.oneShot(0.05, 0.1, [&] {
        ++fired;
        at = elapsed.elapsed();
    });
    ASSERT_TRUE(testing::runEventsUntil([&] { return fired > 0; }, 2000));
    EXPECT_GE(at, 45); // a coarse timer may come up to 5 % early
    // Twice the delay again, so that a timer that wrongly repeats would show.
    testing::runEventsFor(100);
    EXPECT_EQ(fired, 1);
}

TEST_F(QtTimerServiceTest, AWaitThatIsNotAPositiveNumberFiresAtTheNextTurn) {
    // NaN is neither above nor below 0, so a plain `wait <= 0` would miss it.
    const double waits[] = {0, -3, std::numeric_limits<double>::quiet_NaN()};
    for (const double wait : waits) {
        SCOPED_TRACE(wait);
        int fired = 0;
        auto timer = timers.oneShot(wait, 0, [&] { ++fired; });
        EXPECT_EQ(fired, 0); // never from inside the call
        ASSERT_TRUE(testing::runEventsUntil([&] { return fired > 0; }, 2000));
        testing::runEventsFor(20);
        EXPECT_EQ(fired, 1);
    }
}

TEST_F(QtTimerServiceTest, RepeatsUntilCancelledFromItsOwnHandler) {
    int ticks = 0;
    // Declared before it is assigned, since the handler captures it by reference. The handler
    // destroys the timer that is calling it, which the service has to survive.
    TimerService::TimerPtr timer;
    timer = timers.repeating(0.01, 0, [&] {
        if (++ticks == 3)
            timer.reset();
    });
    ASSERT_TRUE(testing::runEventsUntil([&] { return ticks >= 3; }, 2000));
    // Time for about ten more ticks of 10 ms.
    testing::runEventsFor(100);
    EXPECT_EQ(ticks, 3);
}

TEST_F(QtTimerServiceTest, ADestroyedTimerNeverFires) {
    int fired = 0;
    auto timer = timers.oneShot(0, 0, [&] { ++fired; });
    timer.reset();
    auto witness = timers.oneShot(0.03, 0, [&] {});
    bool done = false;
    // Due well after the destroyed timer's wait of 0, so once it has fired the other has had its
    // chance.
    auto last = timers.oneShot(0.05, 0, [&] { done = true; });
    ASSERT_TRUE(testing::runEventsUntil([&] { return done; }, 2000));
    EXPECT_EQ(fired, 0);
}

} // namespace
} // namespace corvane
