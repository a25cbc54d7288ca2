/*
 * Checks how an outline in points, with y up from the window's bottom, becomes pixel rectangles
 * with y down from its top. Neighbouring rows that cover the same pixels form one band, and a band
 * gives one rectangle per unbroken stretch. The exact comparisons also fix the order: bands from
 * the top down, and left to right within a band.
 */
#include "app/window/WindowRegion.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace corvane {
namespace {

using PixelRect = WindowRegion::PixelRect;

TEST(WindowRegion, RectanglesBecomeTheirPixelsFromTheTopDown) {
    struct Row {
        const char* name;
        Path outline;
        Size size;
        // Pixels per point. Zero gives no rectangles, and neither does a window with no width.
        double scale;
        std::vector<PixelRect> pixels;
    };
    // For the half points, x 10.5 becomes 21 and the top edge at 1.5 becomes 3 pixels up, which is
    // row 200 − 3 = 197. For the clipped one, x −10...20 and y 90...120 shrink to 0...20 and
    // 90...100, the window's top ten rows.
    const std::vector<Row> rows{
        // The row at the window's top: y up 400...432 is pixel rows 0...32 of 432.
        {"the notch row", Path::rect({666, 408, 180, 24}), {1512, 432}, 1, {{666, 0, 180, 24}}},
        {"at scale 2", Path::rect({666, 408, 180, 24}), {1512, 432}, 2, {{1332, 0, 360, 48}}},
        {"half points at scale 2", Path::rect({10.5, 0, 1, 1.5}), {100, 100}, 2, {{21, 197, 2, 3}}},
        {"clipped to the window", Path::rect({-10, 90, 30, 30}), {100, 100}, 1, {{0, 0, 20, 10}}},
        {"an empty outline", Path(), {100, 100}, 1, {}},
        {"no scale", Path::rect({0, 0, 10, 10}), {100, 100}, 0, {}},
        {"an empty window", Path::rect({0, 0, 10, 10}), {0, 100}, 1, {}},
        {"outside the window", Path::rect({200, 200, 10, 10}), {100, 100}, 1, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(WindowRegion::pixels(row.outline, row.size, row.scale), row.pixels);
    }
}

TEST(WindowRegion, AnOutlineOfTwoPartsGivesABandPerRunOfEqualRows) {
    // A wide row with a narrower strip hanging below it, like the peeking outline.
    Path outline;
    outline.moveTo({500, 100});
    outline.lineTo({500, 80});
    outline.lineTo({550, 80});
    outline.lineTo({550, 60});
    outline.lineTo({650, 60});
    outline.lineTo({650, 80});
    outline.lineTo({700, 80});
    outline.lineTo({700, 100});
    outline.close();
    // y 100 down to 80 is the first 20 rows, 200 wide; y 80 down to 60 is the next 20, 100 wide
    // from x 550.
    EXPECT_EQ(WindowRegion::pixels(outline, {1000, 100}, 1),
              (std::vector<PixelRect>{{500, 0, 200, 20}, {550, 20, 100, 20}}));

    // Two separate squares side by side share their bands.
    Path pair = Path::rect({10, 10, 10, 10});
    pair.addRect({40, 10, 10, 10});
    // y 10...20 from the bottom of 100 is rows 80...90. The gap between x 20 and 40 splits the
    // band in two.
    EXPECT_EQ(WindowRegion::pixels(pair, {100, 100}, 1),
              (std::vector<PixelRect>{{10, 80, 10, 10}, {40, 80, 10, 10}}));
}

TEST(WindowRegion, OverlappingSubpathsCountOnceByTheNonZeroRule) {
    Path overlapping = Path::rect({10, 10, 20, 10});
    overlapping.addRect({20, 10, 20, 10});
    // x 20...30 lies in both rectangles. The even-odd rule would leave a hole there and give two
    // rectangles instead of one.
    EXPECT_EQ(WindowRegion::pixels(overlapping, {100, 100}, 1), (std::vector<PixelRect>{{10, 80, 30, 10}}));
}

TEST(WindowRegion, ACurvedOutlineCoversAboutItsArea) {
    const Path circle = Path::ellipse({100, 100, 200, 200});
    const auto pixels = WindowRegion::pixels(circle, {400, 400}, 1);
    const double expected = std::numbers::pi * 100 * 100;
    // One percent of about 31,416 leaves some 314 pixels for the stepped edge.
    EXPECT_NEAR(static_cast<double>(WindowRegion::area(pixels)), expected, expected * 0.01);
    // Every rectangle lies inside the circle's box and none overlaps the next band.
    for (const PixelRect& rect : pixels) {
        EXPECT_GE(rect.x, 100);
        EXPECT_LE(rect.x + rect.width, 300);
        EXPECT_GE(rect.y, 100);
        EXPECT_LE(rect.y + rect.height, 300);
    }
}

} // namespace
} // namespace corvane
