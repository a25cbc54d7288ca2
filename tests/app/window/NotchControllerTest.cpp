/*
 * Checks how the controller places, hides and reshapes the notch window, with fixture parts
 * standing in for the desktop and with time moved by hand. A test gets its controller from make(),
 * which leaves it idle, or from started(), then reads the results from the controller, the parts
 * and the log. A changed setting takes effect when main->drain() runs the queued reaction, and a
 * phase written straight into hover() reaches the outline with the next present(). The controller
 * is owned by the fixture's controller pointer, so a reference from make() or started() must not
 * be used after controller.reset().
 */
#include "app/window/NotchController.h"

#include "app/window/ShapeMorph.h"
#include "platform/layers/KeyframeAnimation.h"
#include "tests/app/window/NotchControllerFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace corvane {
namespace {

using namespace windowtest;

// Building and starting are separate steps: the parts exist after make(), but the window stays
// invisible, the screen source and the notifier are not started, no request goes out and nothing
// is logged.
TEST_F(NotchControllerTest, ConstructionBuildsEverythingInOrderAndShowsNothing) {
    NotchController& notch = make();
    // The comparison is of the whole list, so a part added, dropped or created in another order
    // fails here.
    EXPECT_EQ(parts.made,
              (std::vector<std::string>{"panel", "screens", "desktop", "lifecycle", "keyring com.corvane.app",
                                        "notifier", "transport", "settings window"}));
    EXPECT_EQ(parts.userAgent, "Lumaro/1.4 (Linux)");
    // The view stacks band, left, right, takeover, strip and panel list: the
    // takeover covers the row's renderers and lies below the strip and the list.
    EXPECT_EQ(parts.panel->contentView, &notch.notchView());
    EXPECT_EQ(notch.notchView().contentLayer()->sublayers(),
              (std::vector<LayerPtr>{notch.bandTicker().layer(), notch.leftTicker().layer(),
                                     notch.rightTicker().layer(), notch.takeover().layer(),
                                     notch.stripTicker().layer(), notch.panelList().layer()}));
    EXPECT_EQ(notch.style(), ShapeStyle{});
    EXPECT_FALSE(parts.panel->visible);
    EXPECT_EQ(parts.screens->starts, 0);
    EXPECT_FALSE(parts.desktop->events);
    EXPECT_FALSE(notch.layout());
    EXPECT_FALSE(notch.feed().hasSession());
    EXPECT_EQ(parts.notifier->starts, 0);
    EXPECT_TRUE(parts.transport->requests().empty());
    EXPECT_TRUE(log.records().empty());
}

// The second argument of make() is the power state in force before launch; no change event
// follows, so the controller has to read the state while it is built.
TEST_F(NotchControllerTest, LowPowerBeforeLaunchIsAppliedFromTheStart) {
    EXPECT_TRUE(make({}, true).appliedLowPower());
    EXPECT_TRUE(controller->lifecycle().isLowPower());
}

TEST_F(NotchControllerTest, StartShowsTheWindowOverTheNotchAtRest) {
    NotchController& notch = started();
    EXPECT_EQ(parts.screens->starts, 1);
    EXPECT_TRUE(parts.desktop->events);
    EXPECT_TRUE(parts.panel->visible);
    // The frame is in screen coordinates and spans the panel's width. The anchor below is in
    // window coordinates: its top, 400 + 32 = 432, is the window's height, so the notch row
    // touches the window's upper edge.
    EXPECT_EQ(parts.panel->frame(), Rect(0, 550, 1512, 432));
    ASSERT_TRUE(notch.layout());
    EXPECT_EQ(notch.layout()->anchor, Rect(650, 400, 212, 32));
    // With wings of 150 on each side of the 212 wide anchor, the resting outline runs from x = 650
    // - 150 = 500 to 862 + 150 = 1012. The last number is 0 because no strip hangs below the row.
    EXPECT_EQ(notch.shown(), (ShapeState{150, 150, 380, 0}));
    EXPECT_FALSE(notch.morph());
    EXPECT_EQ(notch.notchView().shapeLayer()->path(), *notch.restingPath());
    EXPECT_EQ(notch.notchView().coverLayer()->path(), Path::rect({650, 400, 212, 32}));
    // At rest no part of the window takes clicks.
    EXPECT_FALSE(notch.notchView().interactivePath);
    EXPECT_FALSE(notch.pointer().interactiveShape);
    EXPECT_EQ(placements().size(), 1u);
    EXPECT_TRUE(placements().front().starts_with("Notch hardware")) << placements().front();
    EXPECT_TRUE(notch.isHidden() == false);
}

TEST_F(NotchControllerTest, TheNotifierStartsWithTheAppOnlyWhenNotificationsAreOn) {
    started([](AppSettings& settings) { settings.setNotificationsEnabled(true); });
    EXPECT_EQ(parts.notifier->starts, 1);
    // The first controller goes before the second is made. The zero expected below also relies on
    // the second start coming with a notifier of its own, since the first one has already counted
    // a start.
    controller.reset();
    started([](AppSettings& settings) { settings.setNotificationsEnabled(false); });
    EXPECT_EQ(parts.notifier->starts, 0);
}

TEST_F(NotchControllerTest, RelayoutHidesTheWindowForEachReason) {
    struct Row {
        const char* name;
        std::optional<ScreenSource::Screen> screen;
        // Empty in the first row, where the missing screen alone is enough to hide the window.
        std::function<void(AppSettings&)> settings;
        bool fullScreen;
        std::string line;
    };
    const std::vector<Row> rows{
        {"no screen", std::nullopt, {}, false, "Hidden: no screens"},
        {"no notch to use", ScreenSource::Screen{"HDMI-1", plainScreen()},
         [](AppSettings& settings) { settings.setNonNotchBehavior(NonNotchBehavior::hide); }, false,
         "Hidden: screen has no notch"},
        {"a full-screen application", ScreenSource::Screen{"eDP-1", notchedScreen()},
         [](AppSettings& settings) { settings.setFullScreenBehavior(FullScreenBehavior::hide); }, true,
         "Hidden: full-screen app in front"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Opened anew for each row and before the start, so a hide logged during the start is
        // counted and lines from earlier rows are not.
        LogCapture lines;
        fullScreen = row.fullScreen;
        NotchController& notch = started(row.settings);
        parts.screens->screen = row.screen;
        notch.relayout();
        // The second relayout finds the same reason again; the count of 1 below shows that a
        // reason is logged when it takes hold and not on each pass.
        notch.relayout();
        EXPECT_TRUE(notch.isHidden());
        EXPECT_FALSE(parts.panel->visible);
        EXPECT_FALSE(notch.pointer().interactiveShape);
        const auto window = lines.messages(LogCategory::window);
        EXPECT_EQ(std::count(window.begin(), window.end(), row.line), 1) << ::testing::PrintToString(window);
        controller.reset();
    }
}

TEST_F(NotchControllerTest, AFullScreenApplicationWidensTheWingsWithASpring) {
    NotchController& notch = started();
    EXPECT_EQ(notch.shown(), (ShapeState{150, 150, 380, 0}));
    fullScreen = true;
    parts.desktop->events(DesktopWindows::Event::applicationActivated);
    // Judged 0.6 s after the activation; the spring then runs for about half a second.
    timers.advance(SpaceMonitor::activationDelays.front() + 0.05);
    // The wings now reach both edges of the screen: 650 is the space left of the anchor, and 1512
    // - 862 = 650 the space to its right. shown() gives this target at once, while the spring is
    // still on its way from 150.
    EXPECT_EQ(notch.shown(), (ShapeState{650, 650, 380, 0}));
    ASSERT_TRUE(notch.morph());
    EXPECT_EQ(notch.morph()->from, (ShapeState{150, 150, 380, 0}));
    EXPECT_NE(notch.notchView().shapeLayer()->animation(NotchView::morphKey), nullptr);
}

TEST_F(NotchControllerTest, ALayoutThatDidNotChangeLeavesTheWindowAlone) {
    NotchController& notch = started();
    // The counts are taken after the start, which has itself shown and placed the window, so they
    // measure the second relayout alone.
    const int front = parts.panel->orderedFront;
    const int frames = parts.panel->frameChanges;
    const uint64_t morphs = notch.notchView().morphCount();
    notch.relayout();
    EXPECT_EQ(parts.panel->orderedFront, front);
    EXPECT_EQ(parts.panel->frameChanges, frames);
    EXPECT_EQ(notch.notchView().morphCount(), morphs);
    EXPECT_EQ(placements().size(), 1u);
}

TEST_F(NotchControllerTest, AfterAHideTheSameLayoutComesBackWithASpring) {
    NotchController& notch = started();
    notch.hover().phase = Phase::peeking;
    notch.present(false);
    // Hiding resets the phase but leaves the last outline in place, and that is what the later
    // relayout springs from.
    notch.hide(HideReason::noScreens);
    EXPECT_EQ(notch.hover().phase, Phase::resting);
    EXPECT_FALSE(notch.hover().pending);
    const int front = parts.panel->orderedFront;
    notch.relayout();
    EXPECT_FALSE(notch.isHidden());
    // The layout equals the one before the hide, so this shows that an unchanged layout is not
    // skipped while the window is hidden.
    EXPECT_EQ(parts.panel->orderedFront, front + 1);
    // From the strip still on screen back to rest.
    ASSERT_TRUE(notch.morph());
    EXPECT_EQ(notch.morph()->from, notch.layout()->peek);
    EXPECT_EQ(notch.morph()->to, notch.layout()->resting);
}

TEST_F(NotchControllerTest, ANewReachSpringsTheWingsThroughTheSampledOutlines) {
    NotchController& notch = started();
    // Draining the main queue does not move the clock, so the morph starts at exactly this time
    // and can be compared as a whole.
    const double start = clock.now();
    notch.settings().setBandReach(300);
    EXPECT_EQ(placements().size(), 1u); // the reaction waits for the next turn of the main loop
    main->drain();
    ASSERT_EQ(placements().size(), 2u);
    const ShapeMorph expected{{150, 150, 380, 0}, {300, 300, 380, 0}, start};
    EXPECT_EQ(notch.morph(), expected);
    const Animation* morph = notch.notchView().shapeLayer()->animation(NotchView::morphKey);
    ASSERT_NE(morph, nullptr);
    const auto* keyframes = dynamic_cast<const KeyframeAnimation*>(morph);
    ASSERT_NE(keyframes, nullptr);
    EXPECT_EQ(keyframes->values.size(), 58u);
    EXPECT_EQ(keyframes->duration, ShapeMorph::duration());
    EXPECT_EQ(std::get<Path>(keyframes->values.back()), *notch.restingPath());
    // The outline on screen is the spring's blend, and the target once it has settled.
    clock.advance(ShapeMorph::duration() / 4);
    EXPECT_EQ(notch.currentShape(), expected.shapeAt(clock.now()));
    EXPECT_GT(notch.currentShape()->wingLeft, 150);
    clock.advance(ShapeMorph::duration());
    // One and a quarter durations have passed by now, so the spring is over although nothing has
    // presented the outline again.
    EXPECT_EQ(notch.currentShape(), (ShapeState{300, 300, 380, 0}));
    // Presenting the same outline again sets it at once.
    const uint64_t morphs = notch.notchView().morphCount();
    // An animated presentation was asked for, but the outline on screen already equals the target,
    // 300 on both sides, so there is nothing to spring. The shape is still set, which raises the
    // count by one and removes the old animation.
    notch.present(true);
    EXPECT_FALSE(notch.morph());
    EXPECT_EQ(notch.notchView().morphCount(), morphs + 1);
    EXPECT_EQ(notch.notchView().shapeLayer()->animation(NotchView::morphKey), nullptr);
}

TEST_F(NotchControllerTest, APresentationDuringAMorphSpringsOnFromTheOutlineOnScreen) {
    NotchController& notch = started();
    notch.hover().phase = Phase::peeking;
    notch.present(true);
    clock.advance(0.1);
    // Copied before the next presentation replaces the morph. The clock stands still in between,
    // so the new morph must start from exactly this shape; starting from the full peek outline
    // would make the window jump.
    const ShapeState between = *notch.currentShape();
    notch.hover().phase = Phase::resting;
    notch.present(true);
    ASSERT_TRUE(notch.morph());
    EXPECT_EQ(notch.morph()->from, between);
    EXPECT_EQ(notch.morph()->to, notch.layout()->resting);
}

TEST_F(NotchControllerTest, SeveralLayoutSettingsChangedTogetherGiveOneRelayout) {
    NotchController& notch = started();
    notch.settings().setPlacement(Placement::belowNotch);
    notch.settings().setStripWidth(420);
    main->drain();
    // One placement from the start and one for both settings; a relayout for each setting would
    // give three.
    EXPECT_EQ(placements().size(), 2u);
    // Snapped: the strip's width changed.
    EXPECT_FALSE(notch.morph());
    EXPECT_EQ(notch.style().stripWidth, 420);
    // Below the notch the strip is the rest state.
    EXPECT_EQ(notch.hover().phase, Phase::peeking);
    EXPECT_TRUE(notch.hover().restsInStrip);
    EXPECT_EQ(notch.layout()->resting, notch.layout()->peek);
    // The wings are gone, the strip has the new width of 420, and the last number is now 22
    // because the strip hangs below the row even at rest.
    EXPECT_EQ(notch.shown(), (ShapeState{0, 0, 420, 22}));
    // Peeking, the outline takes clicks.
    EXPECT_EQ(notch.notchView().interactivePath, notch.peekPath());
    EXPECT_EQ(notch.pointer().interactiveShape, notch.peekPath());
}

TEST_F(NotchControllerTest, TheRowsRenderersShowOnlyAtRest) {
    NotchController& notch = started();
    EXPECT_EQ(notch.bandTicker().layer()->opacity(), 1);
    EXPECT_EQ(notch.stripTicker().layer()->opacity(), 0);
    notch.hover().phase = Phase::peeking;
    notch.present(false);
    EXPECT_EQ(notch.bandTicker().layer()->opacity(), 0);
    EXPECT_EQ(notch.stripTicker().layer()->opacity(), 1);
    EXPECT_EQ(notch.panelList().layer()->opacity(), 0);
    EXPECT_EQ(notch.wasPeeking(), true);
    notch.hover().phase = Phase::expanded;
    notch.present(false);
    EXPECT_EQ(notch.stripTicker().layer()->opacity(), 0);
    EXPECT_EQ(notch.panelList().layer()->opacity(), 1);
}

TEST_F(NotchControllerTest, CallbacksDoNothingOnceTheControllerIsGone) {
    NotchController& notch = started();
    // Copies of the callbacks outlive the controller, as they would in a part that calls back
    // late.
    const std::function<void()> screensChanged = parts.screens->onChange;
    const auto target = notch.spaces().target;
    ASSERT_TRUE(target());
    EXPECT_EQ(target()->rowHeight, 32);
    // A reaction to a setting is on its way to the main thread.
    notch.settings().setBandReach(200);
    // Makes sure a reaction is really queued; otherwise the drain after the reset would prove
    // nothing.
    ASSERT_GE(main->pendingCount(), 1u);
    controller.reset();
    main->drain();
    screensChanged();
    EXPECT_FALSE(target());
    // Still the placement from the start: neither the queued setting nor the screen change laid
    // anything out.
    EXPECT_EQ(placements().size(), 1u);
}

TEST_F(NotchControllerTest, TheSettingsModelsRequestsReachTheController) {
    NotchController& notch = started();
    notch.settingsModel().onOpenNotificationSettings();
    EXPECT_EQ(parts.notifier->settingsOpened, 1);
    notch.openSettings();
    // Opened without naming a tab, the window receives an empty optional and not some default tab.
    EXPECT_EQ(parts.settingsWindow->tabs, (std::vector<std::optional<SettingsModel::Tab>>{std::nullopt}));
}

} // namespace
} // namespace corvane
