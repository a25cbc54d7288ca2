#include "app/window/DesktopCoordinates.h"

#include <gtest/gtest.h>

#include <vector>

namespace corvane {
namespace {

using Screen = DesktopCoordinates::Screen;

// An external primary screen at the desktop's origin and a laptop panel to its
// right whose top edge sits 100 pt lower.
const Rect primary(0, 0, 1920, 1080);
const Rect panel(1920, 100, 1512, 982);

TEST(DesktopCoordinates, ScreenSpaceHasItsOriginAtThePrimaryScreensBottomLeft) {
    const DesktopCoordinates coordinates(primary);
    EXPECT_EQ(coordinates.screenSpace(primary), Rect(0, 0, 1920, 1080));
    // 1080 - (100 + 982): the panel's bottom lies 2 pt below the primary's.
    EXPECT_EQ(coordinates.screenSpace(panel), Rect(1920, -2, 1512, 982));
    // The panel's top row, 32 pt tall, from the top of the panel.
    EXPECT_EQ(coordinates.screenSpace(Rect(1920, 100, 1512, 32)), Rect(1920, 948, 1512, 32));
}

TEST(DesktopCoordinates, AnOffsetPrimaryScreenMovesEveryOrigin) {
    // X places the primary screen wherever the user arranged it.
    const DesktopCoordinates coordinates(Rect(1512, 0, 1920, 1080));
    EXPECT_EQ(coordinates.screenSpace(Rect(0, 98, 1512, 982)), Rect(-1512, 0, 1512, 982));
    EXPECT_EQ(coordinates.windowList(Rect(0, 98, 1512, 982)), Rect(-1512, 98, 1512, 982));
}

TEST(DesktopCoordinates, TheWindowsFrameGoesBackToTheDesktopAndThePointerComesFromIt) {
    struct Row {
        const char* name;
        Rect primary;
        Rect desktop;
    };
    const std::vector<Row> rows{
        {"a window at the primary screen's top", primary, Rect(0, 0, 1920, 432)},
        {"a window at a lower panel's top", primary, Rect(1920, 100, 1512, 424)},
        {"a primary away from the origin", Rect(1512, 40, 1920, 1080), Rect(0, 0, 1512, 432)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const DesktopCoordinates coordinates(row.primary);
        EXPECT_EQ(coordinates.desktop(coordinates.screenSpace(row.desktop)), row.desktop);
    }
    // The pointer 10 pt below the panel's top edge, 30 pt from its left.
    EXPECT_EQ(DesktopCoordinates(primary).screenSpace(Point{1950, 110}), (Point{1950, 970}));
}

TEST(DesktopCoordinates, TheSpaceMonitorsConversionUndoesScreenSpace) {
    struct Row {
        const char* name;
        Rect primary;
        Rect desktop;
    };
    const std::vector<Row> rows{
        {"the primary screen itself", primary, primary},
        {"a lower screen to the right", primary, panel},
        {"a screen above the primary", primary, Rect(0, -900, 1440, 900)},
        {"a primary away from the origin", Rect(1512, 40, 1920, 1080), Rect(0, 0, 1512, 982)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const DesktopCoordinates coordinates(row.primary);
        const Rect frame = coordinates.screenSpace(row.desktop);
        EXPECT_EQ(DesktopCoordinates::windowListFromScreenSpace(frame, row.primary.height()),
                  coordinates.windowList(row.desktop));
    }
    // Without a screen list the height is the frame's own top: (0, 1000 - 982 - 18).
    EXPECT_EQ(DesktopCoordinates::windowListFromScreenSpace(Rect(0, 18, 1512, 982), 1000),
              Rect(0, 0, 1512, 982));
}

TEST(DesktopCoordinates, PixelsBecomePointsByTheScaleOfTheScreenHoldingThem) {
    // The panel at scale 2 keeps its corner (1920, 100) and spans 3024 × 1964 pixels.
    const std::vector<Screen> screens{{primary, 1}, {panel, 2}};
    struct Row {
        const char* name;
        Rect pixels;
        Rect points;
    };
    const std::vector<Row> rows{
        {"full screen on the panel", Rect(1920, 100, 3024, 1964), panel},
        {"a window inside the panel", Rect(2020, 164, 400, 200), Rect(1970, 132, 200, 100)},
        {"a window on the primary screen", Rect(10, 20, 300, 200), Rect(10, 20, 300, 200)},
        {"a window on no screen stays as it is", Rect(9000, 9000, 10, 10), Rect(9000, 9000, 10, 10)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(DesktopCoordinates::desktopFromPixels(row.pixels, screens), row.points);
    }
}

} // namespace
} // namespace corvane
