/*
 * Checks the two signals of a full-screen window on a given screen: ordinary windows that cover
 * it, and a special backdrop window. Both checks work on a plain list of windows with layer, frame
 * and owner, so the tables can vary one measure at a time around its tolerance. Coverage also
 * depends on the height of the screen's top row, which a covering window may leave free.
 */
#include "app/window/FullScreenDetector.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace corvane {
namespace {

using Window = FullScreenDetector::Window;

// A 1512 × 982 screen at the window list's origin with a 32 pt top row, so the
// row ends at y = 32 and a covering window may start down to y = 34.
const Rect screen(0, 0, 1512, 982);
constexpr double rowHeight = 32;

// A window of `owner` spanning the screen's width from `top` to `bottom`.
Window span(double top, double bottom, std::string owner = "Player", double x = 0, int64_t layer = 0) {
    // The width is fixed at the screen's 1512, so a shift in x moves the right edge as well.
    return {layer, Rect(x, top, 1512, bottom - top), std::move(owner)};
}

TEST(FullScreenDetector, CoveringWindowTable) {
    struct Row {
        const char* name;
        std::vector<Window> windows;
        bool covered;
    };
    // The latest allowed start is 32 + 2 = 34, so 34.5 fails. A bottom at 981.2 is 0.8 short of
    // 982 and passes, while 980.9 is 1.1 short and fails. Windows are joined per owner, in
    // whatever order they are listed, across gaps of up to 1 pt. Only layer 0 counts in these
    // rows.
    const std::vector<Row> rows{
        {"one window over the whole screen", {span(0, 982)}, true},
        {"the same window on another layer", {span(0, 982, "Player", 0, 3)}, false},
        {"left edge 0.99 off", {span(34, 982, "Player", 0.99)}, true},
        {"left edge 1.0 off", {span(34, 982, "Player", 1.0)}, false},
        {"starting at the row's end plus 2", {span(34, 982)}, true},
        {"starting below that", {span(34.5, 982)}, false},
        {"reaching within 1 of the bottom", {span(34, 981.2)}, true},
        {"stopping short of that", {span(34, 980.9)}, false},
        {"one owner, a 1 pt gap bridged", {span(34, 500), span(501, 982)}, true},
        {"one owner, a 1.5 pt gap", {span(34, 500), span(501.5, 982)}, false},
        {"one owner, listed bottom first", {span(501, 982), span(34, 500)}, true},
        {"two owners that only cover together", {span(34, 500, "A"), span(500, 982, "B")}, false},
        {"a window ending above the row's slack is no candidate", {span(0, 30)}, false},
        {"a narrower window", {{0, Rect(0, 0, 1500, 982), "Player"}}, false},
        {"owners missing alike group together", {span(34, 500, ""), span(500, 982, "")}, true},
        {"a small window above a covering one", {span(40, 60, "Other"), span(0, 982)}, true},
        {"no windows", {}, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(FullScreenDetector::hasFullScreenWindow(row.windows, screen, rowHeight), row.covered);
    }
}

TEST(FullScreenDetector, CoverageIsMeasuredOnTheGivenScreenOnly) {
    // A second screen to the right, whose top row ends at 24.
    const Rect right(1512, 100, 1920, 1080);
    const std::vector<Window> onLeft{span(0, 982)};
    EXPECT_FALSE(FullScreenDetector::hasFullScreenWindow(onLeft, right, 24));
    // The limits are relative to the screen's own top: 100 + 24 + 2 = 126 is the latest start, and
    // 126 + 1054 = 1180 is the screen's bottom.
    const std::vector<Window> onRight{{0, Rect(1512, 126, 1920, 1054), "Player"}};
    EXPECT_TRUE(FullScreenDetector::hasFullScreenWindow(onRight, right, 24));
    EXPECT_FALSE(FullScreenDetector::hasFullScreenWindow(onRight, screen, rowHeight));
}

TEST(FullScreenDetector, BackdropTable) {
    const int64_t layer = FullScreenDetector::backdropLayer;
    struct Row {
        const char* name;
        Window window;
        bool found;
    };
    // The left edge, width and height may each be off by less than 1: here by 0.5, 0.4 and 0.9.
    // The top is not compared, as a y of 400 still matches. The owner must match exactly,
    // including case.
    const std::vector<Row> rows{
        {"the backdrop, slightly off in every compared measure",
         {layer, Rect(0.5, 400, 1512.4, 982.9), "WindowManager"},
         true},
        {"on layer 0", {0, Rect(0.5, 400, 1512.4, 982.9), "WindowManager"}, false},
        {"an owner with a space", {layer, Rect(0, 0, 1512, 982), "Window Manager"}, false},
        {"an owner in another case", {layer, Rect(0, 0, 1512, 982), "windowmanager"}, false},
        {"a height 1 off", {layer, Rect(0, 0, 1512, 983), "WindowManager"}, false},
        {"a left edge 1 off", {layer, Rect(1, 0, 1512, 982), "WindowManager"}, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // An ordinary window comes first in the list, so the search has to go on past a window
        // that does not match.
        EXPECT_EQ(FullScreenDetector::hasBackdrop({span(100, 200), row.window}, screen), row.found);
    }
    EXPECT_FALSE(FullScreenDetector::hasBackdrop({}, screen));
    // The layer is a signed 32-bit number held in 64 bits. 0x8000001a must read as -2147483622;
    // widening the unsigned value would give 2147483674 and never compare equal.
    EXPECT_EQ(layer, static_cast<int32_t>(0x8000001au));
}

} // namespace
} // namespace corvane
