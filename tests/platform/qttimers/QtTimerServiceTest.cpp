#include "platform/qttimers/QtTimerService.h"
#include "tests/support/QtTestApplication.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>

#include <gtest/gtest.h>

#include <limits>

namespace corvane {
namespace {

// Runs the event loop until `done` holds or two seconds pass; false on timeout.
bool spinUntil(const std::function<bool()>& done) {
    QElapsedTimer elapsed;
    elapsed.start();
    while (!done()) {
        if (elapsed.elapsed() > 2000)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

class QtTimerServiceTest : public ::testing::Test {
protected:
    void SetUp() override { testing::qtTestApplication(); }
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
    ASSERT_TRUE(spinUntil([&] { return fired > 0; }));
    EXPECT_GE(at, 45); // a coarse timer may come up to 5 % early
    QCoreApplication::processEvents(QEventLoop::AllEvents, 100);
    EXPECT_EQ(fired, 1);
}

TEST_F(QtTimerServiceTest, AWaitThatIsNotAPositiveNumberFiresAtTheNextTurn) {
    const double waits[] = {0, -3, std::numeric_limits<double>::quiet_NaN()};
    for (const double wait : waits) {
        SCOPED_TRACE(wait);
        int fired = 0;
        auto timer = timers.oneShot(wait, 0, [&] { ++fired; });
        EXPECT_EQ(fired, 0); // never from inside the call
        ASSERT_TRUE(spinUntil([&] { return fired > 0; }));
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        EXPECT_EQ(fired, 1);
    }
}

TEST_F(QtTimerServiceTest, RepeatsUntilCancelledFromItsOwnHandler) {
    int ticks = 0;
    TimerService::TimerPtr timer;
    timer = timers.repeating(0.01, 0, [&] {
        if (++ticks == 3)
            timer.reset();
    });
    ASSERT_TRUE(spinUntil([&] { return ticks >= 3; }));
    QElapsedTimer wait;
    wait.start();
    while (wait.elapsed() < 100)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_EQ(ticks, 3);
}

TEST_F(QtTimerServiceTest, ADestroyedTimerNeverFires) {
    int fired = 0;
    auto timer = timers.oneShot(0, 0, [&] { ++fired; });
    timer.reset();
    auto witness = timers.oneShot(0.03, 0, [&] {});
    bool done = false;
    auto last = timers.oneShot(0.05, 0, [&] { done = true; });
    ASSERT_TRUE(spinUntil([&] { return done; }));
    EXPECT_EQ(fired, 0);
}

} // namespace
} // namespace corvane
