#include "app/windowqt/X11DesktopWindows.h"

#include "app/window/SpaceMonitor.h"
#include "platform/qttimers/QtTimerService.h"
#include "tests/support/ManualTimerService.h"
#include "tests/support/QtEventLoop.h"
#include "tests/support/QtTestApplication.h"
#include "tests/support/x11/WindowManagerTest.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>

namespace corvane {
namespace {

using Window = FullScreenDetector::Window;

} // namespace

void PrintTo(const FullScreenDetector::Window& window, std::ostream* out) {
    const Rect& b = window.bounds;
    *out << window.owner << " on layer " << window.layer << " at (" << b.origin.x << ", " << b.origin.y
         << ", " << b.size.width << ", " << b.size.height << ")";
}

namespace {

// The offscreen screens (see CMakeLists.txt) over an X server large enough for
// the panel's pixels: it starts at (1920, 100) and spans 3024 × 1964 pixels at
// scale 2, which are 1512 × 982 points.
class X11DesktopWindowsTest : public testing::WindowManagerTest<5000, 2200> {
protected:
    void SetUp() override {
        testing::qtTestApplication();
        WindowManagerTest::SetUp();
        if (HasFatalFailure())
            return;
    }

    // The panel in window-list and in screen space, with its 32 pt top row.
    const Rect panelList{1920, 100, 1512, 982};
    const SpaceMonitor::Target panel{Rect(1920, -2, 1512, 982), 32};
};

TEST_F(X11DesktopWindowsTest, WindowsComeInWindowListPointsAndTheActiveOneSaysFullScreen) {
    X11DesktopWindows desktop(display());
    ASSERT_TRUE(desktop.isConnected());
    EXPECT_EQ(desktop.primaryScreenHeight(), 1080);

    const auto player = manager->window(1920, 100, 3024, 1964, "Player");
    const auto editor = manager->window(100, 50, 800, 600, "Editor");
    manager->stacking({player, editor});
    EXPECT_EQ(desktop.onScreenWindows(),
              (std::vector<Window>{{0, Rect(100, 50, 800, 600), "Editor"}, {0, panelList, "Player"}}));

    manager->activate(player);
    EXPECT_EQ(desktop.presentationOptions(panelList), 0u);
    manager->state(player, {manager->atoms()._NET_WM_STATE_FULLSCREEN});
    EXPECT_EQ(desktop.presentationOptions(panelList), DesktopWindows::fullScreenPresentation);
    // Only on the screen the window lies on.
    EXPECT_EQ(desktop.presentationOptions(Rect(0, 0, 1920, 1080)), 0u);
}

TEST_F(X11DesktopWindowsTest, TheSpaceMonitorFollowsAPlayerGoingFullScreenAndBack) {
    QtTimerService timers;
    SpaceMonitor monitor(std::make_unique<X11DesktopWindows>(display()), timers);
    monitor.target = [&] {
        return std::optional(panel);
    };
    int flips = 0;
    monitor.onChange = [&] {
        ++flips;
    };
    monitor.start();
    EXPECT_FALSE(monitor.isFullScreen());

    // The manager makes the player full screen, then activates it.
    const auto player = manager->window(1920, 100, 3024, 1964, "Player");
    manager->stacking({player});
    manager->state(player, {manager->atoms()._NET_WM_STATE_FULLSCREEN});
    manager->activate(player);
    ASSERT_TRUE(testing::runEventsUntil([&] { return monitor.isFullScreen(); }));
    EXPECT_EQ(flips, 1);

    // Leaving full screen changes the active window's state.
    manager->state(player, {});
    ASSERT_TRUE(testing::runEventsUntil([&] { return !monitor.isFullScreen(); }));
    EXPECT_EQ(flips, 2);

    // Another workspace without the player.
    manager->state(player, {manager->atoms()._NET_WM_STATE_FULLSCREEN});
    ASSERT_TRUE(testing::runEventsUntil([&] { return monitor.isFullScreen(); }));
    manager->desktop(player, 0);
    manager->currentDesktop(1);
    ASSERT_TRUE(testing::runEventsUntil([&] { return !monitor.isFullScreen(); }));
    EXPECT_EQ(flips, 4);
}

TEST_F(X11DesktopWindowsTest, AFullScreenPlayerClosedGivesTheRowBack) {
    // A player full screen and active before the monitor starts: nothing else
    // is on its way to the monitor.
    const auto player = manager->window(1920, 100, 3024, 1964, "Player");
    manager->stacking({player});
    manager->state(player, {manager->atoms()._NET_WM_STATE_FULLSCREEN});
    manager->activate(player);
    testing::ManualTimerService timers;
    SpaceMonitor monitor(std::make_unique<X11DesktopWindows>(display()), timers);
    monitor.target = [&] {
        return std::optional(panel);
    };
    monitor.start();
    ASSERT_TRUE(monitor.isFullScreen());

    // Closed, it stays the manager's active window; only its end says that it went.
    manager->destroy(player);
    EXPECT_TRUE(testing::runEventsUntil([&] {
        timers.advance(SpaceMonitor::activationDelays.back());
        return !monitor.isFullScreen();
    }));
}

TEST_F(X11DesktopWindowsTest, WithoutAnXServerNothingIsShownAndNothingHappens) {
    X11DesktopWindows desktop(":65000");
    EXPECT_FALSE(desktop.isConnected());
    int events = 0;
    desktop.watch([&](DesktopWindows::Event) { ++events; });
    EXPECT_TRUE(desktop.onScreenWindows().empty());
    EXPECT_EQ(desktop.presentationOptions(panelList), 0u);
    QCoreApplication::processEvents();
    EXPECT_EQ(events, 0);
}

} // namespace
} // namespace corvane
