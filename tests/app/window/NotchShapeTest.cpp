/*
 * Checks the notch outline in three stages: the corner list of the whole shape, the corners of one
 * side under awkward sizes, and the filled path built from them. A corner is a point with a
 * rounding radius, and radius 0 marks a sharp turn. The outline runs down the left side and back
 * up the right, so the right half is the mirrored left half in reverse order. The path tests then
 * probe points close to the curves to tell which side of each arc is filled.
 */
#include "app/window/NotchShape.h"

#include "tests/support/LayerPrinting.h"

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

namespace corvane {

inline void PrintTo(const NotchShape::Corner& c, std::ostream* os) {
    *os << "(" << c.point.x << ", " << c.point.y << ", r " << c.radius << ")";
}

namespace {

using Corner = NotchShape::Corner;
using Side = NotchShape::Side;

// The laptop panel's window: a 212 pt notch row at the top of a 1512 × 432 window.
const Rect bounds(0, 0, 1512, 432);
const Rect anchor(650, 400, 212, 32);
// A second name for the same rectangle. Inside the Row struct of the one-side test, anchor names
// the member, so a default written as "anchor = anchor" would initialise the member from itself.
const Rect& notchRow = anchor;

TEST(NotchShapeTest, CornersOfTheRestingPeekAndExpandedOutlines) {
    struct Row {
        const char* name;
        ShapeState state;
        std::vector<Corner> corners;
    };
    // For the wings, the left edge is 650 - 150 = 500 and a 6 pt ear flares out to 494 at the
    // window's top. For the strip, the edge is 756 - 190 = 566, with an 8 pt junction at the notch
    // and a 6 pt shoulder starting at 560. The expanded panel reaches 400 - 300 = 100 and has
    // wider 18 pt bottom corners.
    const Row rows[] = {
        {"resting wings",
         {150, 150, 380, 0},
         {{{494, 432}, 0},
          {{500, 432}, 6},
          {{500, 400}, 10},
          {{1012, 400}, 10},
          {{1012, 432}, 6},
          {{1018, 432}, 0}}},
        {"peeking strip",
         {0, 0, 380, 22},
         {{{650, 432}, 0},
          {{650, 400}, 8},
          {{560, 400}, 0},
          {{566, 400}, 6},
          {{566, 378}, 10},
          {{946, 378}, 10},
          {{946, 400}, 6},
          {{952, 400}, 0},
          {{862, 400}, 8},
          {{862, 432}, 0}}},
        {"expanded panel",
         {0, 0, 484, 300},
         {{{650, 432}, 0},
          {{650, 400}, 8},
          {{508, 400}, 0},
          {{514, 400}, 6},
          {{514, 100}, 18},
          {{998, 100}, 18},
          {{998, 400}, 6},
          {{1004, 400}, 0},
          {{862, 400}, 8},
          {{862, 432}, 0}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(NotchShape::corners(row.state, anchor, bounds, ShapeStyle{}), row.corners);
    }
}

TEST(NotchShapeTest, CornersOfOneSide) {
    const Rect lowRow(650, 400, 212, 16);
    const Rect wideRow(556, 400, 400, 32); // a 400 pt notch row, wider than a 380 pt strip
    // The side's wing and the room beside the row; the strip below it.
    struct Setup {
        double wing;
        double limit;
        double stripWidth;
        double stripHeight;
    };
    struct Row {
        const char* name;
        Setup setup;
        std::vector<Corner> corners;
        Rect anchor = notchRow;
        Side side = Side::left;
    };
    // Radii shrink where there is little room. A 4 pt wing gets a 2 pt ear, a 16 pt row rounds by
    // 8, and a 220 pt strip, which overhangs the notch by 4 pt, splits that into a 2 pt junction
    // and a 2 pt shoulder. A wing within half a point of its limit loses its ear and rounding.
    // When strip and wing edges coincide at 566, the corners between them vanish. The bottom
    // radius grows with depth: 10 at 100 pt, 13.5 at 150 and 18 at 300.
    const Row rows[] = {
        {"wing with an ear", {150, 500, 380, 0}, {{{494, 432}, 0}, {{500, 432}, 6}, {{500, 400}, 10}}},
        {"low row rounds by half its height",
         {150, 500, 380, 0},
         {{{494, 416}, 0}, {{500, 416}, 6}, {{500, 400}, 8}},
         lowRow},
        {"narrow wing, small ear", {4, 500, 380, 0}, {{{644, 432}, 0}, {{646, 432}, 2}, {{646, 400}, 10}}},
        {"wing as long as its limit", {650, 650, 380, 0}, {{{0, 432}, 0}, {{0, 400}, 0}}},
        {"wing longer than its limit", {900, 650, 380, 0}, {{{0, 432}, 0}, {{0, 400}, 0}}},
        {"wing within half a point of the edge", {649.75, 650, 380, 0}, {{{0.25, 432}, 0}, {{0.25, 400}, 0}}},
        {"no room for a wing", {150, 0, 380, 0}, {{{650, 432}, 0}, {{650, 400}, 0}}},
        {"strip inside the wing",
         {150, 650, 380, 22},
         {{{494, 432}, 0}, {{500, 432}, 6}, {{500, 400}, 10}, {{566, 400}, 8}, {{566, 378}, 10}}},
        {"strip inside a wing reaching the edge",
         {650, 650, 380, 22},
         {{{0, 432}, 0}, {{0, 400}, 0}, {{566, 400}, 8}, {{566, 378}, 10}}},
        {"strip flush with the wing",
         {84, 650, 380, 22},
         {{{560, 432}, 0}, {{566, 432}, 6}, {{566, 378}, 10}}},
        {"strip beyond a short wing",
         {30, 650, 380, 22},
         {{{614, 432}, 0},
          {{620, 432}, 6},
          {{620, 400}, 8},
          {{560, 400}, 0},
          {{566, 400}, 6},
          {{566, 378}, 10}}},
        {"strip under a wide row", {0, 556, 380, 22}, {{{556, 432}, 0}, {{556, 378}, 10}}, wideRow},
        {"strip far wider than a wide row",
         {0, 556, 480, 22},
         {{{556, 432}, 0}, {{556, 400}, 8}, {{510, 400}, 0}, {{516, 400}, 6}, {{516, 378}, 10}},
         wideRow},
        {"shallow overhang limits junction and shoulder",
         {0, 650, 220, 22},
         {{{650, 432}, 0}, {{650, 400}, 2}, {{644, 400}, 0}, {{646, 400}, 2}, {{646, 378}, 10}}},
        {"short panel",
         {0, 650, 380, 100},
         {{{650, 432}, 0}, {{650, 400}, 8}, {{560, 400}, 0}, {{566, 400}, 6}, {{566, 300}, 10}}},
        {"tall panel",
         {0, 650, 380, 150},
         {{{650, 432}, 0}, {{650, 400}, 8}, {{560, 400}, 0}, {{566, 400}, 6}, {{566, 250}, 13.5}}},
        {"thin strip rounds by half its height",
         {0, 650, 380, 8},
         {{{650, 432}, 0}, {{650, 400}, 8}, {{562, 400}, 0}, {{566, 400}, 4}, {{566, 392}, 4}}},
        {"right side mirrored",
         {150, 650, 380, 22},
         {{{1018, 432}, 0}, {{1012, 432}, 6}, {{1012, 400}, 10}, {{946, 400}, 8}, {{946, 378}, 10}},
         notchRow,
         Side::right},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Only the strip of the state counts; the wing comes apart.
        const ShapeState state{999, 999, row.setup.stripWidth, row.setup.stripHeight};
        // Only one side is asked for, in the order from the window's top down to the strip; the
        // right side keeps this order too and is not reversed here.
        EXPECT_EQ(NotchShape::sideCorners(row.anchor, row.setup.wing, state, ShapeStyle{}, row.setup.limit,
                                          row.side),
                  row.corners);
    }
}

TEST(NotchShapeTest, PathRoundsEachCornerTowardsTheNext) {
    const ShapeStyle style;
    const Path resting = NotchShape::path({150, 150, 380, 0}, anchor, bounds, style);
    ASSERT_FALSE(resting.isEmpty());
    EXPECT_EQ(resting.elements().front().kind, Path::ElementKind::moveTo);
    // The path starts in the middle of the top edge, on a straight stretch, so no rounded corner
    // falls on the seam where it closes.
    EXPECT_EQ(resting.elements().front().points.front(), (Point{756, 432}));
    EXPECT_EQ(resting.elements().back().kind, Path::ElementKind::close);
    const Rect box = resting.boundingBox();
    EXPECT_NEAR(box.minX(), 494, 1e-9);
    EXPECT_NEAR(box.maxX(), 1018, 1e-9);
    EXPECT_NEAR(box.minY(), 400, 1e-9);
    EXPECT_NEAR(box.maxY(), 432, 1e-9);

    struct Probe {
        const char* name;
        Point point;
        bool inside;
    };
    // The probes fit quarter circles. The left ear's arc is centred on (494, 426) with radius 6:
    // (499.5, 431.5) is 7.8 away and filled, (495, 427) is 1.4 away and empty. At the wing's
    // bottom corner the centre is (510, 410) with radius 10 and lies inside the shape, so the test
    // is reversed: (505, 405) is filled and (500.5, 400.5) is not.
    const Probe probes[] = {
        {"the notch", {756, 420}, true},
        {"a wing", {520, 420}, true},
        {"beyond the wing", {490, 420}, false},
        {"under the row", {756, 399}, false},
        {"the ear's flare", {499.5, 431.5}, true},
        {"inside the ear's curve", {495, 427}, false},
        {"the wing's rounded-off corner", {500.5, 400.5}, false},
        {"just inside that corner", {505, 405}, true},
        {"the right wing", {1000, 420}, true},
        {"the right ear's curve", {1017, 427}, false},
    };
    for (const Probe& probe : probes) {
        SCOPED_TRACE(probe.name);
        EXPECT_EQ(resting.contains(probe.point), probe.inside);
    }

    const Path peek = NotchShape::path({0, 0, 380, 22}, anchor, bounds, style);
    // The junction curves around (642, 408) with radius 8, so (649, 401), 9.9 away, is filled and
    // (643, 407) is not. The shoulder's centre is (560, 394) with radius 6; (561, 399.5) is 5.6
    // away and only just outside the shape.
    const Probe peekProbes[] = {
        {"the strip", {756, 380}, true},
        {"the strip's rounded bottom corner", {566.5, 378.5}, false},
        {"the shoulder's flare", {565.5, 399.5}, true},
        {"inside the shoulder's curve", {561, 399.5}, false},
        {"the junction's fillet", {649, 401}, true},
        {"inside the junction's curve", {643, 407}, false},
        {"beside the notch row", {640, 420}, false},
    };
    for (const Probe& probe : peekProbes) {
        SCOPED_TRACE(probe.name);
        EXPECT_EQ(peek.contains(probe.point), probe.inside);
    }
}

} // namespace
} // namespace corvane
