/*
 * Checks how NotchLayout::make turns screen metrics, options and a style into either a
 * NotchPlacement or a HideReason. The screens are built by hand, so each expected rectangle can be
 * worked out from the frame, the visible frame and the areas beside the notch. Notch rectangles
 * are in screen coordinates, while the anchor, zones, cover and card are in the window's own, with
 * y growing upwards in both. Later tests take a finished layout and check the welcome card, the
 * decision to spring from a previous layout, and the log lines.
 */
#include "app/window/NotchLayout.h"

#include "app/window/NotchGeometry.h"
#include "tests/support/LayerPrinting.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <ostream>
#include <string>

namespace corvane {

// GoogleTest finds PrintTo by argument-dependent lookup, so it has to stay in corvane itself;
// inside the unnamed namespace below, the lookup would miss it and failures would lose this
// readable form.
inline void PrintTo(const ShapeState& s, std::ostream* os) {
    *os << "(" << s.wingLeft << ", " << s.wingRight << ", " << s.stripWidth << ", " << s.stripHeight << ")";
}

namespace {

// A 1512 × 982 laptop panel with a 212 pt notch between two 650 pt menu-bar
// areas, a 32 pt menu bar and two pixels per point.
ScreenMetrics notchedPanel() {
    ScreenMetrics screen;
    screen.frame = Rect(0, 0, 1512, 982);
    screen.visibleFrame = Rect(0, 0, 1512, 950);
    screen.safeAreaTop = 32;
    screen.auxiliaryLeftWidth = 650;
    screen.auxiliaryRightWidth = 650;
    screen.backingScale = 2;
    return screen;
}

// A plain monitor: no notch, a 28 pt top panel.
ScreenMetrics plainMonitor() {
    ScreenMetrics screen;
    screen.frame = Rect(0, 0, 1920, 1080);
    screen.visibleFrame = Rect(0, 0, 1920, 1052);
    screen.backingScale = 1;
    return screen;
}

// Unwraps an outcome that should be a placement. A hidden outcome records a failure and yields a
// default placement, so the calling test runs on and may report further mismatches instead of
// dereferencing null.
NotchPlacement placed(const NotchLayout::Outcome& outcome) {
    const auto* result = std::get_if<NotchPlacement>(&outcome);
    EXPECT_NE(result, nullptr) << "the window was hidden";
    return result ? *result : NotchPlacement{};
}

// Compares with a tolerance because outline boxes come from curve arithmetic, where exact equality
// could fail on the last bits. The trace prints the whole rectangle, since each check below
// reports a single number.
void expectNear(const Rect& actual, const Rect& expected) {
    SCOPED_TRACE(::testing::PrintToString(actual));
    EXPECT_NEAR(actual.origin.x, expected.origin.x, 1e-9);
    EXPECT_NEAR(actual.origin.y, expected.origin.y, 1e-9);
    EXPECT_NEAR(actual.size.width, expected.size.width, 1e-9);
    EXPECT_NEAR(actual.size.height, expected.size.height, 1e-9);
}

TEST(NotchLayoutTest, LaysTheWindowOutOverAHardwareNotch) {
    const NotchLayout::Options options; // band, reach 150, nothing full screen
    const NotchPlacement result = placed(NotchLayout::make(notchedPanel(), options, ShapeStyle{}));
    const NotchLayout& layout = result.layout;

    EXPECT_EQ(result.notch, (Notch{Rect(650, 950, 212, 32), false}));
    EXPECT_EQ(result.rowHeight, 32);
    // The window is the 32 pt row plus 400 pt below it, flush with the screen's top: 982 - 432 =
    // 550.
    EXPECT_EQ(layout.frame, Rect(0, 550, 1512, 432));
    // The row keeps x 650 because the window starts at x 0, and lies at the window's top: 432 - 32
    // = 400.
    EXPECT_EQ(layout.anchor, Rect(650, 400, 212, 32));
    EXPECT_EQ(layout.bounds, Rect(0, 0, 1512, 432));
    EXPECT_EQ(layout.scale, 2);
    EXPECT_EQ(layout.resting, (ShapeState{150, 150, 380, 0}));
    EXPECT_EQ(layout.peek, (ShapeState{0, 0, 380, 22}));
    // The zone covers the notch and both resting wings: 650 - 150 = 500, and 150 + 212 + 150 =
    // 512.
    EXPECT_EQ(layout.rowZone, Rect(500, 400, 512, 32));
    // Although the peek shape has no wings, its first zone still spans the resting wings, so the
    // pointer does not leave the zone when the shape changes from resting to peeking.
    EXPECT_EQ(layout.peekZone[0], Rect(500, 400, 512, 32));
    // The 380 pt strip is centred on 756 and runs from 566 to 946; a 6 pt shoulder on each side
    // widens it to 560 to 952. Its height is the 32 pt row plus the 22 pt strip.
    expectNear(layout.path(layout.peek, result.style).boundingBox(), Rect(560, 378, 392, 54));
    // The second zone is that outline grown by 8 pt on all four sides, which adds 16 to the width
    // and to the height.
    expectNear(layout.peekZone[1], Rect(552, 370, 408, 70));
    EXPECT_EQ(result.cover, Rect(650, 400, 212, 32));
    EXPECT_EQ(result.style, ShapeStyle{});
}

// A hardware notch needs both side areas, room between them and a top inset; when one of these
// fails, a 180 pt notch is simulated at the centre of the screen. The row height follows the menu
// bar and can exceed the height of a hardware notch.
TEST(NotchLayoutTest, FindsTheNotchOrSimulatesOne) {
    struct Row {
        const char* name;
        ScreenMetrics screen;
        Notch notch;
        double rowHeight;
    };
    ScreenMetrics tallMenuBar = notchedPanel();
    // Leaves a 37 pt menu bar (982 - 945) over a 32 pt notch, so the row grows while the notch
    // rectangle stays as it was.
    tallMenuBar.visibleFrame = Rect(0, 0, 1512, 945);
    ScreenMetrics oneAreaMissing = notchedPanel();
    oneAreaMissing.auxiliaryRightWidth.reset();
    ScreenMetrics areasFillTheTop = notchedPanel();
    // 650 + 862 fills all 1512 pt, which leaves a notch of zero width. The simulated one is
    // centred instead: 756 - 90 = 666.
    areasFillTheTop.auxiliaryRightWidth = 862;
    ScreenMetrics areasWithoutInset = notchedPanel();
    areasWithoutInset.safeAreaTop = 0;
    ScreenMetrics menuBarHidden = plainMonitor();
    // With the visible frame equal to the frame there is no menu bar to measure, and the row falls
    // back to 24 pt: 1080 - 24 = 1056.
    menuBarHidden.visibleFrame = Rect(0, 0, 1920, 1080);
    ScreenMetrics halfPoints = plainMonitor();
    halfPoints.frame = Rect(0.5, 0, 1920, 1080); // centre 960.5, so the notch edge sits at 870.5
    halfPoints.visibleFrame = Rect(0.5, 0, 1920, 1052);
    halfPoints.backingScale = 2;
    ScreenMetrics quarterPoints = halfPoints;
    quarterPoints.frame = Rect(0.25, 0, 1920, 1080); // the notch edge at 870.25 rounds up to 870.5
    const Row rows[] = {
        {"notched panel", notchedPanel(), {Rect(650, 950, 212, 32), false}, 32},
        {"menu bar taller than the notch", tallMenuBar, {Rect(650, 950, 212, 32), false}, 37},
        {"an area beside the notch missing", oneAreaMissing, {Rect(666, 950, 180, 32), true}, 32},
        {"areas leaving no room", areasFillTheTop, {Rect(666, 950, 180, 32), true}, 32},
        {"areas but no inset", areasWithoutInset, {Rect(666, 950, 180, 32), true}, 32},
        {"plain monitor", plainMonitor(), {Rect(870, 1052, 180, 28), true}, 28},
        {"menu bar hidden", menuBarHidden, {Rect(870, 1056, 180, 24), true}, 24},
        {"half points", halfPoints, {Rect(870.5, 1052, 180, 28), true}, 28},
        {"quarter points", quarterPoints, {Rect(870.5, 1052, 180, 28), true}, 28},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(NotchGeometry::notch(row.screen), row.notch);
        const NotchPlacement result = placed(NotchLayout::make(row.screen, {}, ShapeStyle{}));
        EXPECT_EQ(result.rowHeight, row.rowHeight);
        EXPECT_EQ(result.layout.anchor.height(), row.rowHeight);
        // The window is as wide as the screen and exactly the row plus 400 pt tall, at the top.
        EXPECT_EQ(result.layout.frame.width(), row.screen.frame.width());
        EXPECT_EQ(result.layout.frame.height(), row.rowHeight + NotchLayout::heightBelowRow);
        EXPECT_EQ(result.layout.frame.maxY(), row.screen.frame.maxY());
        EXPECT_EQ(result.layout.anchor.maxY(), result.layout.bounds.maxY());
        // The cover takes its x and width from the notch but its height from the row. With the
        // taller menu bar it is therefore 37 pt high over a 32 pt notch.
        EXPECT_EQ(result.cover, Rect(row.notch.rect.minX() - result.layout.frame.minX(),
                                     result.layout.anchor.minY(), row.notch.rect.width(), row.rowHeight));
        EXPECT_EQ(NotchLayout::spaceTarget(row.screen),
                  (SpaceMonitor::Target{row.screen.frame, row.rowHeight}));
    }
}

// A screen origin other than zero shows whether the two coordinate systems are kept apart. The
// screen's top is -98 + 1080 = 982, so the notch lies at y 954 and x 1512 + 960 - 90 = 2382;
// subtracting the window's origin (1512, 554) gives the anchor (870, 400).
TEST(NotchLayoutTest, PutsTheNotchRowIntoTheWindowOfASecondScreen) {
    ScreenMetrics screen = plainMonitor();
    screen.frame = Rect(1512, -98, 1920, 1080);
    screen.visibleFrame = Rect(1512, -98, 1920, 1052);
    const NotchPlacement result = placed(NotchLayout::make(screen, {}, ShapeStyle{}));
    EXPECT_EQ(result.notch.rect, Rect(2382, 954, 180, 28));
    EXPECT_EQ(result.layout.frame, Rect(1512, 554, 1920, 428));
    EXPECT_EQ(result.layout.anchor, Rect(870, 400, 180, 28));
    EXPECT_EQ(result.layout.bounds, Rect(0, 0, 1920, 428));
    EXPECT_EQ(result.cover, Rect(870, 400, 180, 28));
}

TEST(NotchLayoutTest, HidesForTheFirstReasonThatHolds) {
    struct Row {
        const char* name;
        std::optional<ScreenMetrics> screen;
        NonNotchBehavior nonNotch;
        FullScreenBehavior fullScreenBehavior;
        bool isFullScreen;
        std::optional<HideReason> reason; // none: placed
    };
    // The first two rows make several reasons hold at once to pin the order: a missing screen
    // comes before a missing notch, and a missing notch before full screen. A simulated notch
    // counts as no notch under NonNotchBehavior::hide, while a hardware notch is kept.
    const Row rows[] = {
        {"no screen", std::nullopt, NonNotchBehavior::hide, FullScreenBehavior::hide, true,
         HideReason::noScreens},
        {"simulated notch hidden", plainMonitor(), NonNotchBehavior::hide, FullScreenBehavior::hide, true,
         HideReason::noNotch},
        {"simulated notch drawn", plainMonitor(), NonNotchBehavior::simulatedNotch,
         FullScreenBehavior::fullWidth, false, std::nullopt},
        {"hardware notch kept", notchedPanel(), NonNotchBehavior::hide, FullScreenBehavior::fullWidth, true,
         std::nullopt},
        {"full screen hidden", notchedPanel(), NonNotchBehavior::hide, FullScreenBehavior::hide, true,
         HideReason::fullScreen},
        {"hide when full screen, none is", notchedPanel(), NonNotchBehavior::hide, FullScreenBehavior::hide,
         false, std::nullopt},
        {"full screen unchanged", plainMonitor(), NonNotchBehavior::simulatedNotch,
         FullScreenBehavior::unchanged, true, std::nullopt},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        NotchLayout::Options options;
        options.nonNotchBehavior = row.nonNotch;
        options.fullScreenBehavior = row.fullScreenBehavior;
        options.isFullScreen = row.isFullScreen;
        const NotchLayout::Outcome outcome = NotchLayout::make(row.screen, options, ShapeStyle{});
        if (row.reason)
            EXPECT_EQ(outcome, NotchLayout::Outcome(*row.reason));
        else
            EXPECT_TRUE(std::holds_alternative<NotchPlacement>(outcome));
    }
    EXPECT_EQ(NotchLayout::spaceTarget(std::nullopt), std::nullopt);
    // The target is answered even where the window hides: the monitor must see the full screen end.
    EXPECT_EQ(NotchLayout::spaceTarget(plainMonitor()), (SpaceMonitor::Target{Rect(0, 0, 1920, 1080), 28}));
}

TEST(NotchLayoutTest, WingsReachAsFarAsTheSettingsAndTheRoomAllow) {
    // A notch 160 pt from either edge of the screen.
    ScreenMetrics narrow = notchedPanel();
    // 160 + 212 + 160 = 532, so a wing has exactly 160 pt of room on either side.
    narrow.frame = Rect(0, 0, 532, 982);
    narrow.visibleFrame = Rect(0, 0, 532, 950);
    narrow.auxiliaryLeftWidth = 160;
    narrow.auxiliaryRightWidth = 160;
    struct Row {
        const char* name;
        double reach;
        FullScreenBehavior behavior;
        bool isFullScreen;
        double wing;
    };
    // The wing is the reach held between 0 and the 160 pt of room. Full screen with fullWidth
    // ignores the reach and takes all the room, while unchanged keeps the reach. NaN has to end up
    // as 0 too, or it would spread into the zones and the outline.
    const Row rows[] = {
        {"reach shorter than the room", 150, FullScreenBehavior::fullWidth, false, 150},
        {"reach longer than the room", 2000, FullScreenBehavior::fullWidth, false, 160},
        {"full screen fills the row", 150, FullScreenBehavior::fullWidth, true, 160},
        {"full screen left as it is", 150, FullScreenBehavior::unchanged, true, 150},
        {"no reach", 0, FullScreenBehavior::fullWidth, false, 0},
        {"negative reach", -20, FullScreenBehavior::fullWidth, false, 0},
        {"reach not a number", std::nan(""), FullScreenBehavior::fullWidth, false, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        NotchLayout::Options options;
        options.bandReach = row.reach;
        options.fullScreenBehavior = row.behavior;
        options.isFullScreen = row.isFullScreen;
        // The strip width in the options replaces the one in the style passed in, and must appear
        // both in the shapes and in the returned style.
        options.stripWidth = 300;
        const NotchPlacement result = placed(NotchLayout::make(narrow, options, ShapeStyle{}));
        EXPECT_EQ(result.layout.resting, (ShapeState{row.wing, row.wing, 300, 0}));
        // The anchor starts at 160, so a wing of 150 gives x 10 and width 512, and a wing of 160
        // gives 0 and the full 532.
        EXPECT_EQ(result.layout.rowZone, Rect(160 - row.wing, 400, 2 * row.wing + 212, 32));
        EXPECT_EQ(result.layout.peekZone[0], result.layout.rowZone);
        EXPECT_EQ(result.style.stripWidth, 300);
        EXPECT_EQ(result.style.stripHeight, 22);
    }
}

// In this placement the strip is already out at rest, so resting and peeking are the same shape,
// without wings. The strip's width comes from the options and its height from the style.
TEST(NotchLayoutTest, BelowTheNotchTheStripRestsAsItPeeks) {
    NotchLayout::Options options;
    options.placement = Placement::belowNotch;
    options.stripWidth = 420;
    ShapeStyle style;
    style.stripHeight = 24;
    const NotchPlacement result = placed(NotchLayout::make(notchedPanel(), options, style));
    EXPECT_EQ(result.layout.resting, (ShapeState{0, 0, 420, 24}));
    EXPECT_EQ(result.layout.peek, result.layout.resting);
    // Without wings the row zone shrinks to the notch row itself.
    EXPECT_EQ(result.layout.rowZone, result.layout.anchor);
    EXPECT_EQ(result.style.stripWidth, 420);
    // The peek outline: the 420 pt strip and its 6 pt shoulders, 24 pt under the row.
    expectNear(result.layout.peekZone[1], Rect(756 - 210 - 6 - 8, 376 - 8, 420 + 12 + 16, 56 + 16));
}

TEST(NotchLayoutTest, WelcomeCardHangsUnderTheNotchRow) {
    const NotchPlacement laptop = placed(NotchLayout::make(notchedPanel(), {}, ShapeStyle{}));
    EXPECT_EQ(NotchLayout::welcomeShape(190), (ShapeState{0, 0, 468, 190}));
    // The card is centred under the row, 756 - 234 = 522, and hangs from the row's lower edge: 400
    // - 190 = 210. A taller card keeps its top and moves its bottom down.
    EXPECT_EQ(laptop.layout.welcomeCardFrame(190), Rect(522, 210, 468, 190));
    EXPECT_EQ(laptop.layout.welcomeCardFrame(220), Rect(522, 180, 468, 220));
    // The card's outline lines up with the card.
    const Rect outline = laptop.layout.path(NotchLayout::welcomeShape(190), laptop.style).boundingBox();
    EXPECT_NEAR(outline.minY(), 210, 1e-9);
    EXPECT_NEAR(outline.midX(), 756, 1e-9);

    // Under a notch row wider than the card, the card is as wide as the row.
    NotchLayout wide = laptop.layout;
    wide.anchor = Rect(600.25, 400, 500, 32);
    // At two pixels per point the card's x snaps to half points, so 600.25 becomes 600.5; the
    // width stays 500.
    EXPECT_EQ(wide.welcomeCardFrame(190), Rect(600.5, 210, 500, 190));
}

// A spring needs a previous layout, a shape already shown, and the same anchor, bounds and strip.
// Changes to the wings, the row zone or the scale alone do not prevent it. Each variant below
// changes one of these parts of the base layout.
TEST(NotchLayoutTest, SpringsOnlyBetweenLayoutsOfOneWindowAndStrip) {
    const NotchLayout base = placed(NotchLayout::make(notchedPanel(), {}, ShapeStyle{})).layout;
    NotchLayout newWings = base;
    newWings.resting.wingLeft = 90;
    newWings.rowZone = Rect(560, 400, 452, 32);
    NotchLayout newAnchor = base;
    newAnchor.anchor.size.height = 37;
    NotchLayout newBounds = base;
    newBounds.bounds.size.width = 1920;
    NotchLayout newStrip = base;
    // Changes the strip in the peek shape and leaves the resting shape alone, so this row fails if
    // the comparison looks at the resting strip only.
    newStrip.peek.stripWidth = 400;
    NotchLayout newScale = base;
    newScale.scale = 1;
    struct Row {
        const char* name;
        std::optional<NotchLayout> previous;
        bool hasShownShape;
        bool springs;
    };
    const Row rows[] = {
        {"first layout", std::nullopt, false, false}, {"same layout again", base, true, true},
        {"new wings", newWings, true, true},          {"new scale", newScale, true, true},
        {"nothing shown yet", base, false, false},    {"new row", newAnchor, true, false},
        {"new window", newBounds, true, false},       {"new strip", newStrip, true, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(base.springsFrom(row.previous, row.hasShownShape), row.springs);
    }
}

TEST(NotchLayoutTest, LogsWhereTheNotchIsAndWhyTheWindowHides) {
    NotchLayout::Options options;
    const NotchPlacement hardware = placed(NotchLayout::make(notchedPanel(), options, ShapeStyle{}));
    EXPECT_EQ(NotchLayout::logLine(hardware, "eDP-1", options),
              "Notch hardware {{650, 950}, {212, 32}} on eDP-1; row 32.000000 pt; placement band, "
              "reach 150.000000/150.000000, full screen false");

    ScreenMetrics halfPoints = plainMonitor();
    halfPoints.frame = Rect(0.5, 0, 1920, 1080);
    halfPoints.visibleFrame = Rect(0.5, 0, 1920, 1052);
    halfPoints.backingScale = 2;
    // The same options object is reused, so the band reach is still the default 150; the line
    // below must report 0 because the reach it prints is that of the resting wings, which this
    // placement does not have.
    options.placement = Placement::belowNotch;
    options.fullScreenBehavior = FullScreenBehavior::unchanged;
    options.isFullScreen = true;
    const NotchPlacement simulated = placed(NotchLayout::make(halfPoints, options, ShapeStyle{}));
    EXPECT_EQ(NotchLayout::logLine(simulated, "HDMI-1", options),
              "Notch simulated {{870.5, 1052}, {180, 28}} on HDMI-1; row 28.000000 pt; placement belowNotch, "
              "reach 0.000000/0.000000, full screen true");

    // These strings are compared whole, so a change of wording in the log must be made here as
    // well.
    EXPECT_EQ(NotchLayout::hiddenLogLine(HideReason::noScreens), "Hidden: no screens");
    EXPECT_EQ(NotchLayout::hiddenLogLine(HideReason::noNotch), "Hidden: screen has no notch");
    EXPECT_EQ(NotchLayout::hiddenLogLine(HideReason::fullScreen), "Hidden: full-screen app in front");
}

} // namespace
} // namespace corvane
