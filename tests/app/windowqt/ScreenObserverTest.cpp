/*
 * Checks which screen ScreenObserver picks, the metrics it gives for a screen, and how it passes
 * screen changes on. The tests look screens up by name among the three of the test configuration.
 * They raise changes by emitting Qt's own signals, and a manual timer service lets each test
 * decide when the pending callback runs.
 */
#include "app/windowqt/ScreenObserver.h"

#include "tests/support/ManualTimerService.h"
#include "tests/support/QtTestApplication.h"

#include <QGuiApplication>
#include <QScreen>

#include <gtest/gtest.h>

namespace corvane {
namespace {

// Null when no screen has that name.
QScreen* screenNamed(const QString& name) {
    for (QScreen* screen : QGuiApplication::screens())
        if (screen->name() == name)
            return screen;
    return nullptr;
}

class ScreenObserverTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The application comes first, because there are no screens to list before it exists.
        testing::qtTestApplication();
        ASSERT_EQ(QGuiApplication::screens().size(), 3) << "run with the three-screen configuration";
    }
};

TEST_F(ScreenObserverTest, TheBuiltInPanelIsTheTargetEvenBehindThePrimaryScreen) {
    QScreen* target = ScreenObserver::targetScreen();
    ASSERT_TRUE(target);
    EXPECT_EQ(target->name(), "eDP-1");
    EXPECT_EQ(QGuiApplication::screens().front()->name(), "DP-1");
}

TEST_F(ScreenObserverTest, MetricsAreInScreenSpaceFromThePrimaryScreensBottomLeft) {
    struct Row {
        const char* name;
        ScreenMetrics metrics;
    };
    // y grows upwards from the primary's bottom edge, so it is 1080 − top − height. HDMI-1 is
    // level with the primary's top: 1080 − 0 − 900 = 180.
    const Row rows[] = {
        {"DP-1", {Rect(0, 0, 1920, 1080), Rect(0, 0, 1920, 1080), 0, std::nullopt, std::nullopt, 1}},
        // Its top edge 100 pt below the primary's: the bottom 2 pt below.
        {"eDP-1", {Rect(1920, -2, 1512, 982), Rect(1920, -2, 1512, 982), 0, std::nullopt, std::nullopt, 2}},
        {"HDMI-1",
         {Rect(-1440, 180, 1440, 900), Rect(-1440, 180, 1440, 900), 0, std::nullopt, std::nullopt, 1}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const QScreen* screen = screenNamed(row.name);
        ASSERT_TRUE(screen);
        EXPECT_EQ(ScreenObserver::metrics(*screen), row.metrics);
    }
}

TEST_F(ScreenObserverTest, OneChangeReachesTheOwnerOnceHoweverManySignalsItRaises) {
    testing::ManualTimerService timers;
    ScreenObserver observer(timers);
    int calls = 0;
    observer.onChange = [&] {
        ++calls;
    };

    QScreen* panel = screenNamed("eDP-1");
    ASSERT_TRUE(panel);
    emit panel->geometryChanged(panel->geometry()); // not started: nobody listens
    EXPECT_EQ(timers.count(), 0u);

    observer.start();
    // Starting twice is allowed and still gives one call for one change.
    observer.start();
    // A resolution change: Qt tells of the geometry and of the available geometry.
    emit panel->geometryChanged(panel->geometry());
    emit panel->availableGeometryChanged(panel->availableGeometry());
    // The signals only schedule the call; it is made when the timer service runs what is due.
    EXPECT_EQ(calls, 0);
    timers.runDue();
    EXPECT_EQ(calls, 1);

    // A change after that run is a new one and must not be swallowed.
    emit qGuiApp->primaryScreenChanged(panel);
    timers.runDue();
    EXPECT_EQ(calls, 2);
}

TEST_F(ScreenObserverTest, NothingArrivesAfterTheObserverIsGone) {
    testing::ManualTimerService timers;
    int calls = 0;
    {
        ScreenObserver observer(timers);
        observer.onChange = [&] {
            ++calls;
        };
        observer.start();
        emit screenNamed("HDMI-1")->logicalDotsPerInchChanged(96);
        EXPECT_EQ(timers.count(), 1u);
    }
    // The observer went with its call still pending, so it has to take the timer back: a late run
    // would reach a destroyed object.
    EXPECT_EQ(timers.count(), 0u);
    emit screenNamed("HDMI-1")->logicalDotsPerInchChanged(96);
    timers.runDue();
    EXPECT_EQ(calls, 0);
}

} // namespace
} // namespace corvane
