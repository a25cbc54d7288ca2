/*
 * Checks the rectangles that NotchLanes::of derives from a layout: the strip below the notch row,
 * a lane on either side of the notch, and the band across the row. The tests start from the laptop
 * layout and change its anchor, resting wings or strip width to see which edges move.
 */
#include "app/window/NotchLanes.h"

#include "tests/app/window/LaptopLayout.h"
#include "tests/support/LayerPrinting.h"

#include <gtest/gtest.h>

namespace corvane {
namespace {

using windowtest::laptopLayout;

TEST(NotchLanesTest, LanesOfTheLaptopLayout) {
    const NotchLanes lanes = NotchLanes::of(laptopLayout(), ShapeStyle{});
    EXPECT_EQ(lanes.strip, Rect(576, 378, 360, 22));
    // Wings stopping short of the window's edge keep clear of their 10 pt rounded corners.
    EXPECT_EQ(lanes.left, Rect(510, 400, 132, 32));
    EXPECT_EQ(lanes.right, Rect(870, 400, 132, 32));
    EXPECT_EQ(lanes.band, Rect(510, 400, 492, 32));
}

TEST(NotchLanesTest, OuterInsetAndWidthFollowTheWing) {
    struct Row {
        const char* name;
        double wing;
        Rect left;
        Rect band;
    };
    // A notch row 20 pt from the window's left edge and far from its right one.
    const Row rows[] = {
        {"wing reaching the edge", 20, Rect(8, 400, 4, 32), Rect(8, 400, 234, 32)},
        {"wing longer than the room", 90, Rect(8, 400, 4, 32), Rect(8, 400, 304, 32)},
        {"wing stopping short", 10, Rect(20, 400, 0, 32), Rect(20, 400, 212, 32)},
        {"no wing", 0, Rect(30, 400, 0, 32), Rect(30, 400, 192, 32)},
    };
    // A lane starts 10 pt inside its wing's outer edge, or 8 pt inside a window edge the wing
    // reaches, and ends 8 pt before the notch. A 10 pt wing would run from 20 back to 12, so the
    // width stops at 0.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        NotchLayout layout = laptopLayout();
        layout.anchor = Rect(20, 400, 212, 32);
        layout.resting = {row.wing, row.wing, 380, 0};
        const NotchLanes lanes = NotchLanes::of(layout, ShapeStyle{});
        EXPECT_EQ(lanes.left, row.left);
        EXPECT_EQ(lanes.band, row.band);
        EXPECT_EQ(lanes.right.minX(), 240);
    }
}

TEST(NotchLanesTest, StripIsTheStripWidthLessTheBottomCorners) {
    struct Row {
        const char* name;
        double stripWidth;
        Rect strip;
    };
    // The edges round to half points separately: 301.3 gives 615.35 and 896.65, hence 615.5 to
    // 896.5, 281 wide.
    const Row rows[] = {
        {"wider than the notch", 300, Rect(616, 378, 280, 22)},
        {"narrower than the notch", 150, Rect(660, 378, 192, 22)},
        {"half points", 301.3, Rect(615.5, 378, 281, 22)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ShapeStyle style;
        style.stripWidth = row.stripWidth;
        EXPECT_EQ(NotchLanes::of(laptopLayout(), style).strip, row.strip);
    }
}

} // namespace
} // namespace corvane
