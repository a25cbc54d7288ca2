#include "tests/app/window/NotchControllerFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

namespace corvane::windowtest {
namespace {

using Armed = ManualTimerService::Armed;

// The window sits at (0, 550) on the laptop panel: a window point is a screen
// point 550 higher.
constexpr double windowBottom = 550;

// Points of the laptop layout, in window coordinates: on the resting outline
// beside the notch, on the dropped strip below it, in the peek zone off the
// strip, in the row at the end of the resting wing (outside an open panel's
// box), and far away.
constexpr Point onTheWing{560, 416};
constexpr Point onTheStrip{756, 390};
constexpr Point besideTheStrip{560, 390};
constexpr Point endOfTheWing{503, 416};
constexpr Point farAway{756, 100};

// Timers fire at their deadlines, give or take a rounding error of the sums
// that make them: waits reach this far past a deadline.
constexpr double slack = 1e-6;

class NotchControllerPointerTest : public NotchControllerTest {
protected:
    // Moves the pointer to `point` (window coordinates), as the desktop reports it.
    void moveTo(Point point) { parts.panel->movePointer({point.x, point.y + windowBottom}); }

    // The poll timer, if one is armed: a repeating timer.
    std::optional<Armed> poll() const {
        for (const Armed& timer : timers.armed())
            if (timer.interval)
                return timer;
        return std::nullopt;
    }

    // Whether the look at the pointer is armed, a whole interval away (as
    // right after the pointer was looked at).
    bool lookArmed() const {
        const std::vector<Armed> armed = timers.armed();
        return std::any_of(armed.begin(), armed.end(), [&](const Armed& timer) {
            return !timer.interval &&
                   std::abs(timer.due - timers.now() - NotchController::lookInterval) < slack;
        });
    }
    // Whether that look is all that is armed.
    bool onlyTheLookIsArmed() const { return timers.count() == 1 && lookArmed(); }

    // Puts the pointer at `point` (window coordinates) without the desktop
    // reporting it, as a warp does.
    void putPointer(Point point) { parts.panel->mouse = {point.x, point.y + windowBottom}; }

    std::vector<std::string> windowDebugLines() const {
        std::vector<std::string> lines;
        for (const std::string& line : log.messages(LogCategory::window))
            if (line.starts_with("Ticker "))
                lines.push_back(line);
        return lines;
    }
};

TEST_F(NotchControllerPointerTest, ThePointerRestingOnTheWingDropsTheStripAfterTheEnterDelay) {
    NotchController& notch = started();
    moveTo(onTheWing);
    EXPECT_EQ(notch.hover().phase, Phase::resting);
    ASSERT_TRUE(notch.hover().pending);
    // No further event: the deadline timer replays the pointer.
    timers.advance(0.079);
    EXPECT_EQ(notch.hover().phase, Phase::resting);
    timers.advance(0.001 + slack);
    EXPECT_EQ(notch.hover().phase, Phase::peeking);
    EXPECT_EQ(notch.shown(), notch.layout()->peek);
    EXPECT_TRUE(notch.morph());
    EXPECT_EQ(windowDebugLines(), (std::vector<std::string>{"Ticker is the strip below the notch"}));
    // Now the dropped strip takes clicks, and only while the pointer is on it.
    EXPECT_EQ(notch.pointer().interactiveShape, notch.peekPath());
    EXPECT_FALSE(notch.pointer().isOverInteractiveShape());
    EXPECT_TRUE(parts.panel->ignoresMouseEvents);
    moveTo(onTheStrip);
    EXPECT_TRUE(notch.pointer().isOverInteractiveShape());
    EXPECT_FALSE(parts.panel->ignoresMouseEvents);
    moveTo(besideTheStrip);
    EXPECT_TRUE(parts.panel->ignoresMouseEvents);
    // The pointer log says so once per change, not once per move.
    EXPECT_EQ(log.messages(LogCategory::pointer),
              (std::vector<std::string>{"Pointer over the strip; clicks land on it",
                                        "Pointer off the strip; clicks pass through"}));
}

TEST_F(NotchControllerPointerTest, APassOverTheNotchShorterThanTheDelayChangesNothing) {
    NotchController& notch = started();
    moveTo(onTheWing);
    timers.advance(0.05);
    moveTo(farAway);
    EXPECT_FALSE(notch.hover().pending);
    EXPECT_TRUE(onlyTheLookIsArmed()) << "a deadline or the poll is left armed";
    timers.advance(1);
    EXPECT_EQ(notch.hover().phase, Phase::resting);
    // At rest clicks pass through everywhere.
    EXPECT_TRUE(parts.panel->ignoresMouseEvents);
}

TEST_F(NotchControllerPointerTest, MovesInsideTheOutlineDoNotPostponeTheDrop) {
    NotchController& notch = started();
    moveTo(onTheWing);
    timers.advance(0.04);
    moveTo({onTheWing.x + 5, onTheWing.y});
    timers.advance(0.04 + slack);
    EXPECT_EQ(notch.hover().phase, Phase::peeking);
}

TEST_F(NotchControllerPointerTest, AHeldButtonNeverEntersTheOutline) {
    NotchController& notch = started();
    parts.panel->buttonDown = true;
    moveTo(onTheWing);
    timers.advance(1);
    EXPECT_EQ(notch.hover().phase, Phase::resting);
    // Released over the wing, the pointer enters from then on.
    parts.panel->buttonDown = false;
    moveTo(onTheWing);
    timers.advance(0.08 + slack);
    EXPECT_EQ(notch.hover().phase, Phase::peeking);
}

TEST_F(NotchControllerPointerTest, RestingOnTheStripOpensThePanelAndLeavingClosesIt) {
    NotchController& notch = started();
    moveTo(onTheWing);
    timers.advance(0.08 + slack);
    moveTo(onTheStrip);
    timers.advance(0.299);
    EXPECT_EQ(notch.hover().phase, Phase::peeking);
    timers.advance(0.001 + slack);
    EXPECT_EQ(notch.hover().phase, Phase::expanded);
    EXPECT_EQ(notch.panelList().layer()->opacity(), 1);
    moveTo(farAway);
    timers.advance(0.4 + slack);
    EXPECT_EQ(notch.hover().phase, Phase::resting);
    EXPECT_EQ(windowDebugLines(),
              (std::vector<std::string>{"Ticker is the strip below the notch", "Ticker opens into the panel",
                                        "Ticker returns to the top row"}));
}

TEST_F(NotchControllerPointerTest, FromTheStripToThePeekZoneCancelsTheExpansion) {
    NotchController& notch = started();
    moveTo(onTheWing);
    timers.advance(0.08 + slack);
    moveTo(onTheStrip);
    timers.advance(0.2);
    moveTo(besideTheStrip);
    EXPECT_FALSE(notch.hover().pending);
    timers.advance(2);
    EXPECT_EQ(notch.hover().phase, Phase::peeking);
}

TEST_F(NotchControllerPointerTest, WithoutExpandOnHoverOnlyAClickOpensThePanel) {
    NotchController& notch = started([](AppSettings& settings) { settings.setExpandOnHover(false); });
    moveTo(onTheWing);
    timers.advance(0.08 + slack);
    moveTo(onTheStrip);
    timers.advance(2);
    EXPECT_EQ(notch.hover().phase, Phase::peeking);
    notch.notchView().mouseUp(onTheStrip);
    // At once: no delay.
    EXPECT_EQ(notch.hover().phase, Phase::expanded);
    EXPECT_FALSE(notch.hover().pending);
}

TEST_F(NotchControllerPointerTest, TheOpenPanelStaysWhileThePointerIsInTheRowBesideTheNotch) {
    NotchController& notch = started();
    notch.notchView().mouseUp(onTheStrip); // ignored at rest: nothing takes clicks
    EXPECT_EQ(notch.hover().phase, Phase::resting);
    moveTo(onTheWing);
    timers.advance(0.08 + slack);
    notch.notchView().mouseUp(onTheStrip);
    ASSERT_EQ(notch.hover().phase, Phase::expanded);
    moveTo(endOfTheWing);
    timers.advance(2);
    EXPECT_EQ(notch.hover().phase, Phase::expanded);
}

TEST_F(NotchControllerPointerTest, BelowTheNotchTheStripRestsDroppedAndAnOpenPanelClosesToIt) {
    NotchController& notch =
        started([](AppSettings& settings) { settings.setPlacement(Placement::belowNotch); });
    EXPECT_EQ(notch.hover().phase, Phase::peeking);
    moveTo(farAway);
    timers.advance(2);
    EXPECT_EQ(notch.hover().phase, Phase::peeking);
    // Only an open panel is polled in this placement.
    EXPECT_FALSE(poll());
    notch.notchView().mouseUp(onTheStrip);
    ASSERT_EQ(notch.hover().phase, Phase::expanded);
    EXPECT_TRUE(poll());
    moveTo(farAway);
    timers.advance(0.4 + slack);
    EXPECT_EQ(notch.hover().phase, Phase::peeking);
    EXPECT_FALSE(poll());
}

TEST_F(NotchControllerPointerTest, ThePointerIsPolledOnlyWhileTheStripIsDroppedOrThePanelOpen) {
    NotchController& notch = started();
    EXPECT_FALSE(poll());
    moveTo(onTheWing);
    timers.advance(0.08 + slack);
    const std::optional<Armed> polling = poll();
    ASSERT_TRUE(polling);
    EXPECT_EQ(polling->interval, NotchController::pollInterval);
    EXPECT_EQ(polling->leeway, NotchController::pollLeeway);

    // The poll judges the pointer again without any event: a pointer that left
    // while no event came still closes the strip.
    parts.panel->mouse = {farAway.x, farAway.y + windowBottom};
    timers.advance(0.25 + 0.4 + slack);
    EXPECT_EQ(notch.hover().phase, Phase::resting);
    EXPECT_FALSE(poll());
}

TEST_F(NotchControllerPointerTest, AHiddenWindowOrANewCardStopsTheTimersAndIgnoresThePointer) {
    NotchController& notch = started();
    moveTo(onTheWing);
    timers.advance(0.08 + slack);
    ASSERT_TRUE(poll());
    moveTo(onTheStrip);
    ASSERT_TRUE(notch.hover().pending);
    parts.screens->screen.reset();
    parts.screens->onChange();
    ASSERT_TRUE(notch.isHidden());
    EXPECT_FALSE(poll());
    EXPECT_FALSE(lookArmed());
    EXPECT_FALSE(notch.hover().pending);
    moveTo(onTheWing);
    timers.advance(1);
    EXPECT_EQ(notch.hover().phase, Phase::resting);
}

TEST_F(NotchControllerPointerTest, TheDeadlineTimerIsArmedForThePendingChangeAndNeverCloserThan5ms) {
    NotchController& notch = started();
    moveTo(onTheWing);
    // The deadline, then the look at the pointer.
    ASSERT_EQ(timers.armed().size(), 2u);
    EXPECT_NEAR(timers.armed().front().due - timers.now(), 0.08, 1e-9);
    EXPECT_EQ(timers.armed().front().leeway, NotchController::minimumHoverDelay);
    moveTo(farAway);
    EXPECT_TRUE(onlyTheLookIsArmed());

    notch.hover().enterDelay = 0;
    moveTo(onTheWing);
    ASSERT_EQ(timers.armed().size(), 2u);
    EXPECT_NEAR(timers.armed().front().due - timers.now(), NotchController::minimumHoverDelay, 1e-9);
    timers.advance(NotchController::minimumHoverDelay + slack);
    EXPECT_EQ(notch.hover().phase, Phase::peeking);
}

TEST_F(NotchControllerPointerTest, APointerFarFromTheNotchIsHeardLessOften) {
    const Rect zone{500, 400, 512, 32};
    struct Row {
        const char* name;
        Point pointer;
        double quiet;
    };
    // A pointer thrown at the zone as fast as the limit is heard at most a
    // frame after it arrives.
    const double lag = NotchController::hearingLag;
    const std::vector<Row> rows{
        {"inside", {756, 416}, 0},
        {"just beside", {496, 416}, 4.0 / NotchController::pointerSpeedLimit + lag},
        {"400 pt below", {756, 0}, 400 / NotchController::pointerSpeedLimit + lag},
        {"across the screen", {3000, -2000}, NotchController::maximumQuiet},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_DOUBLE_EQ(NotchController::quietTime(row.pointer, zone), row.quiet);
    }

    // At rest, each move far away asks for such a quiet time; a pending drop
    // asks for none, so the pointer's way onto the notch is followed closely.
    NotchController& notch = started();
    moveTo(farAway);
    EXPECT_GT(parts.panel->quiet, 0);
    parts.panel->quiet = 0;
    moveTo(onTheWing);
    EXPECT_EQ(parts.panel->quiet, 0);
    timers.advance(0.08 + slack);
    ASSERT_EQ(notch.hover().phase, Phase::peeking);
    moveTo(besideTheStrip);
    EXPECT_EQ(parts.panel->quiet, 0);
}

TEST_F(NotchControllerPointerTest, AtRestAPointerPutOnTheOutlineUnreportedIsFoundWithinTheLookInterval) {
    NotchController& notch = started();
    moveTo(farAway);
    ASSERT_TRUE(onlyTheLookIsArmed());
    // Reported moves put the look off: the pointer was just looked at.
    timers.advance(NotchController::lookInterval / 2);
    moveTo({farAway.x + 10, farAway.y});
    EXPECT_TRUE(onlyTheLookIsArmed());

    putPointer(onTheWing);
    timers.advance(NotchController::lookInterval - 0.001);
    EXPECT_FALSE(notch.hover().pending);
    timers.advance(0.001 + slack);
    ASSERT_TRUE(notch.hover().pending) << "the pointer was not looked at";
    timers.advance(0.08 + slack);
    EXPECT_EQ(notch.hover().phase, Phase::peeking);
    // From now on the poll looks.
    EXPECT_TRUE(poll());
}

TEST_F(NotchControllerPointerTest, NobodyLooksAtThePointerWhileTheWindowCannotBeSeen) {
    started();
    moveTo(farAway);
    ASSERT_TRUE(lookArmed());
    parts.panel->cover(true);
    EXPECT_FALSE(lookArmed());
    moveTo({farAway.x + 10, farAway.y});
    EXPECT_FALSE(lookArmed()) << "a look is armed while nobody can see the window";
    parts.panel->cover(false);
    EXPECT_TRUE(lookArmed());
}

TEST_F(NotchControllerPointerTest, BelowTheNotchThePointerPutOnTheRestingStripUnreportedOpensThePanel) {
    NotchController& notch =
        started([](AppSettings& settings) { settings.setPlacement(Placement::belowNotch); });
    moveTo(farAway);
    ASSERT_FALSE(poll());
    putPointer(onTheStrip);
    timers.advance(NotchController::lookInterval + 0.3 + slack);
    EXPECT_EQ(notch.hover().phase, Phase::expanded);
}

} // namespace
} // namespace corvane::windowtest
