/*
 * Drives the full-screen check of one target screen with a scripted desktop and a manual clock. A
 * desktop event reads nothing by itself: it arms timers, and each one that fires asks for the
 * target, reads windows and presentation options, logs a verdict and calls onChange if the verdict
 * flipped. start also evaluates at once, so target and onChange have to be set before it. The
 * monitor owns the desktop, and the fixture keeps a plain pointer to script it.
 */
#include "app/window/SpaceMonitor.h"

#include "tests/support/LogCapture.h"
#include "tests/support/ManualTimerService.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace corvane {
namespace {

using Event = DesktopWindows::Event;
using Window = FullScreenDetector::Window;
using Target = SpaceMonitor::Target;

// A desktop whose windows and presentation the test sets.
class ScriptedDesktop final : public DesktopWindows {
public:
    void watch(std::function<void(Event)> onEvent) override {
        ++watchCalls;
        m_onEvent = std::move(onEvent);
    }
    std::optional<double> primaryScreenHeight() const override { return primaryHeight; }
    std::vector<Window> onScreenWindows() override {
        ++reads;
        return windows;
    }
    uint64_t presentationOptions(const Rect& screen) override {
        askedScreens.push_back(screen);
        return options;
    }

    // Needs a watch call first, which start makes: calling an empty std::function throws.
    void send(Event event) const { m_onEvent(event); }

    std::optional<double> primaryHeight = 982;
    std::vector<Window> windows;
    uint64_t options = 0;
    int watchCalls = 0;
    // Counts window list reads, which the tests use as the number of evaluations that had a
    // target.
    int reads = 0;
    std::vector<Rect> askedScreens;

private:
    std::function<void(Event)> m_onEvent;
};

// The laptop panel as the only screen: 1512 × 982 with a 32 pt top row.
const Target panel{Rect(0, 0, 1512, 982), 32};
// Covers the panel to the point at layer 0, as a full-screen application's window does.
const Window player{0, Rect(0, 0, 1512, 982), "Player"};
// Has the same frame as the player and differs by its layer. On its own it does not count as a
// covering window; it only supports one.
const Window backdrop{FullScreenDetector::backdropLayer, Rect(0, 0, 1512, 982), "WindowManager"};

class SpaceMonitorTest : public ::testing::Test {
protected:
    SpaceMonitorTest() {
        auto owned = std::make_unique<ScriptedDesktop>();
        // Taken before ownership moves to the monitor. It dangles once the monitor is reset.
        desktop = owned.get();
        monitor = std::make_unique<SpaceMonitor>(std::move(owned), timers);
        // Asked again at each evaluation, so a test can move or clear the target after start.
        monitor->target = [this] {
            return target;
        };
        monitor->onChange = [this] {
            // Reads the verdict from inside the callback, so isFullScreen must already hold the
            // new value when onChange runs.
            flips.push_back(monitor->isFullScreen());
        };
    }

    void goFullScreen() {
        desktop->windows = {player};
        desktop->options = DesktopWindows::fullScreenPresentation;
    }
    void leaveFullScreen() {
        desktop->windows.clear();
        desktop->options = 0;
    }

    // Declared before the monitor and so destroyed after it, which lets the monitor take back its
    // armed timers on the way out.
    testing::ManualTimerService timers;
    ScriptedDesktop* desktop = nullptr;
    std::unique_ptr<SpaceMonitor> monitor;
    std::optional<Target> target = panel;
    std::vector<bool> flips;
};

TEST_F(SpaceMonitorTest, StartWatchesOnceAndEvaluatesAtOnce) {
    goFullScreen();
    // The desktop is already full screen, but nothing is evaluated before start.
    EXPECT_FALSE(monitor->isFullScreen());
    monitor->start();
    // A second start must change nothing: neither another watch nor another read.
    monitor->start();
    EXPECT_EQ(desktop->watchCalls, 1);
    EXPECT_EQ(desktop->reads, 1);
    EXPECT_TRUE(monitor->isFullScreen());
    EXPECT_EQ(flips, std::vector<bool>{true});
    EXPECT_EQ(timers.count(), 0u);
}

TEST_F(SpaceMonitorTest, EachEventSchedulesItsEvaluations) {
    struct Row {
        const char* name;
        Event event;
        std::vector<double> due;
    };
    const std::vector<Row> rows{
        {"a workspace switch", Event::spaceChanged, {0.05, 0.6, 1.2}},
        {"another active window", Event::applicationActivated, {0.6}},
        {"a presentation change", Event::presentationChanged, {0.05, 0.6, 1.2}},
    };
    monitor->start();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const int readsBefore = desktop->reads;
        const double now = timers.now();
        desktop->send(row.event);
        EXPECT_EQ(desktop->reads, readsBefore); // nothing at once
        std::vector<double> due;
        // Due times are absolute, so the clock's reading is subtracted to compare delays. The
        // clock stands still between send and here.
        for (const auto& armed : timers.armed())
            due.push_back(armed.due - now);
        ASSERT_EQ(due.size(), row.due.size());
        // The clock moves on by 2 with each row, and a difference such as 2.05 − 2 is not exactly
        // 0.05.
        for (size_t i = 0; i < due.size(); ++i)
            EXPECT_NEAR(due[i], row.due[i], 1e-9);
        // Two seconds pass the latest look at 1.2, so no timer is left over for the next row.
        timers.advance(2);
        EXPECT_EQ(desktop->reads, readsBefore + static_cast<int>(row.due.size()));
        EXPECT_EQ(timers.count(), 0u);
    }
}

TEST_F(SpaceMonitorTest, ALateFullScreenWindowIsCaughtByALaterEvaluation) {
    monitor->start();
    desktop->send(Event::spaceChanged);
    // The first look finds the desktop still empty.
    timers.advance(0.05);
    EXPECT_FALSE(monitor->isFullScreen());
    goFullScreen(); // the application finishes its animation after the first look
    // 0.05 + 0.55 reaches the second look, due at 0.6.
    timers.advance(0.55);
    EXPECT_TRUE(monitor->isFullScreen());
    // Another 0.6 reaches the third, due at 1.2.
    timers.advance(0.6);
    EXPECT_EQ(flips, std::vector<bool>{true}); // the third look agrees and says nothing

    // A burst of events: every scheduled evaluation runs.
    desktop->send(Event::spaceChanged);
    desktop->send(Event::applicationActivated);
    // Three from the switch and one from the activation: a later event neither replaces nor merges
    // with those already armed.
    EXPECT_EQ(timers.count(), 4u);
    leaveFullScreen();
    timers.advance(2);
    // All four looks find the window gone, but only the first of them changes the verdict.
    EXPECT_EQ(flips, (std::vector<bool>{true, false}));
}

// The verdict is true when a window covers the screen and either the presentation option or the
// backdrop confirms it. Neither a covering window alone nor both confirmations without one will
// do.
TEST_F(SpaceMonitorTest, VerdictNeedsACoveringWindowAndTheSystemsWordOrItsBackdrop) {
    struct Row {
        const char* name;
        std::vector<Window> windows;
        uint64_t options;
        bool fullScreen;
        std::string line;
    };
    // The log lines show this flag as 1024. The last row adds 4 and its line reads 1028, so the
    // log carries the options whole and not just the tested bit.
    const uint64_t presented = DesktopWindows::fullScreenPresentation;
    const std::vector<Row> rows{
        {"covering, no word, no backdrop",
         {player},
         0,
         false,
         "Full screen false: window true, backdrop false, system options 0, 1 windows"},
        {"covering and presented",
         {player},
         presented,
         true,
         "Full screen true: window true, backdrop false, system options 1024, 1 windows"},
        {"covering with the backdrop",
         {player, backdrop},
         0,
         true,
         "Full screen true: window true, backdrop true, system options 0, 2 windows"},
        {"presented and the backdrop, but nothing covers",
         {backdrop},
         presented | 4,
         false,
         "Full screen false: window false, backdrop true, system options 1028, 1 windows"},
    };
    monitor->start();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A new capture for each row, so the one line expected below belongs to that row.
        testing::LogCapture log;
        desktop->windows = row.windows;
        desktop->options = row.options;
        // An activation arms a single evaluation, hence a single line. The line comes even when
        // the verdict stays the same, as between the second and third rows.
        desktop->send(Event::applicationActivated);
        timers.advance(1);
        EXPECT_EQ(monitor->isFullScreen(), row.fullScreen);
        const auto lines = log.messages(LogCategory::window);
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines.front(), row.line);
        EXPECT_EQ(log.records().front().level, LogLevel::debug);
    }
}

TEST_F(SpaceMonitorTest, WithoutATargetScreenNothingIsReadOrLogged) {
    monitor->start();
    goFullScreen();
    // The desktop is full screen by now, so a verdict that stays false shows that the evaluation
    // stopped before reading it.
    target.reset();
    testing::LogCapture log;
    desktop->send(Event::spaceChanged);
    timers.advance(2);
    EXPECT_EQ(desktop->reads, 1); // the one at start
    EXPECT_TRUE(log.records().empty());
    EXPECT_FALSE(monitor->isFullScreen());

    // An unset function is treated like an empty answer; calling it would throw.
    monitor->target = nullptr;
    desktop->send(Event::spaceChanged);
    timers.advance(2);
    EXPECT_EQ(desktop->reads, 1);
    EXPECT_TRUE(flips.empty());
}

TEST_F(SpaceMonitorTest, TheScreenIsAskedInWindowListCoordinates) {
    // A panel below and right of a 1080 pt primary screen: screen space (1920, -2).
    target = Target{Rect(1920, -2, 1512, 982), 32};
    // Window lists count y down from the primary screen's top. The target's top is at −2 + 982 =
    // 980, so its y there is 1080 − 980 = 100.
    desktop->primaryHeight = 1080;
    desktop->windows = {{0, Rect(1920, 100, 1512, 982), "Player"}};
    desktop->options = DesktopWindows::fullScreenPresentation;
    monitor->start();
    ASSERT_EQ(desktop->askedScreens.size(), 1u);
    EXPECT_EQ(desktop->askedScreens.back(), Rect(1920, 100, 1512, 982));
    EXPECT_TRUE(monitor->isFullScreen());

    // No screen listed: the target's own top stands in for the primary's height.
    desktop->primaryHeight.reset();
    // With 980 standing in for the height, y becomes 980 − 980 = 0. The player still sits at 100
    // and no longer covers the screen, so the verdict falls back to false.
    desktop->send(Event::applicationActivated);
    timers.advance(1);
    EXPECT_EQ(desktop->askedScreens.back(), Rect(1920, 0, 1512, 982));
    EXPECT_FALSE(monitor->isFullScreen());
}

TEST_F(SpaceMonitorTest, ADestroyedMonitorRunsNoScheduledEvaluation) {
    monitor->start();
    desktop->send(Event::spaceChanged);
    EXPECT_EQ(timers.count(), 3u);
    // Destruction must cancel the armed timers, as one left behind would fire into a freed
    // monitor. The desktop goes with it, so the pointer is not used after this.
    monitor.reset();
    EXPECT_EQ(timers.count(), 0u);
    timers.advance(2);
}

} // namespace
} // namespace corvane
