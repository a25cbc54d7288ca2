/*
 * Checks how item sizes are broken into lines, placed flush right and measured, with the same gap
 * of 6 between neighbours and between lines. One table feeds the same sizes and width through line
 * breaking, placement and measuring, so the three results of a row have to agree. The second test
 * pins the width of lines built by hand.
 */
#include "app/settings/FlowLayout.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <vector>

namespace corvane {
namespace {

using Size = FlowLayout::Size;
using Placement = FlowLayout::Placement;

constexpr double unbounded = std::numeric_limits<double>::infinity();

TEST(FlowLayoutTest, BreaksPlacesAndSizesAsTheRowsNeed) {
    struct Row {
        const char* name;
        std::vector<Size> sizes;
        double width;
        std::vector<std::vector<size_t>> lines; // item indices per line
        // Placed in bounds at (10, 20) of `width`.
        std::vector<Placement> placed;
        // The proposed width comes back whatever the items need: with an item 140 wide in a width
        // of 100 it is still 100, and the height is 10 + 6 + 12 + 6 + 10 = 44.
        Size fitting;    // for the proposed width
        // All items on one line: 40 + 50 + 60 plus two gaps of 6 is 162, as high as the tallest
        // item.
        Size unproposed; // without a proposal
    };
    const Row rows[] = {
        {"three that need two lines",
         {{40, 20}, {50, 24}, {60, 18}},
         100,
         {{0, 1}, {2}},
         // Each line flush right: from 110 - 96 and 110 - 60; the second 24 + 6 below the first.
         {{0, 14, 20, {40, 20}}, {1, 60, 20, {50, 24}}, {2, 50, 50, {60, 18}}},
         {100, 48},
         {162, 24}},
        {"an exact fit stays on the line",
         {{47, 10}, {47, 10}},
         100,
         {{0, 1}},
         {{0, 10, 20, {47, 10}}, {1, 63, 20, {47, 10}}},
         {100, 10},
         {100, 10}},
        {"one point more breaks",
         {{47, 10}, {47.5, 10}},
         100,
         {{0}, {1}},
         {{0, 63, 20, {47, 10}}, {1, 62.5, 36, {47.5, 10}}},
         {100, 26},
         {100.5, 10}},
        {"wider than the width stands alone at its size",
         {{30, 10}, {140, 12}, {30, 10}},
         100,
         {{0}, {1}, {2}},
         {{0, 80, 20, {30, 10}}, {1, -30, 36, {140, 12}}, {2, 80, 54, {30, 10}}},
         {100, 44},
         {212, 12}},
        {"nothing to lay out", {}, 100, {{}}, {}, {100, 0}, {0, 0}},
        {"shorter items keep the line's top",
         {{20, 30}, {20, 8}},
         100,
         {{0, 1}},
         {{0, 64, 20, {20, 30}}, {1, 90, 20, {20, 8}}},
         {100, 30},
         {46, 30}},
    };
    const FlowLayout layout{.spacing = 6};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::vector<std::vector<size_t>> lines;
        for (const FlowLayout::Line& line : layout.lines(row.sizes, row.width)) {
            // Added before the items are read, so an empty line still counts: no items give one
            // empty line, not none.
            lines.emplace_back();
            for (const FlowLayout::Item& item : line) {
                EXPECT_EQ(item.size, row.sizes[item.index]);
                lines.back().push_back(item.index);
            }
        }
        EXPECT_EQ(lines, row.lines);
        EXPECT_EQ(layout.place(row.sizes, {10, 20, row.width, 200}), row.placed);
        EXPECT_EQ(layout.sizeThatFits(row.sizes, row.width), row.fitting);
        EXPECT_EQ(layout.sizeThatFits(row.sizes, std::nullopt), row.unproposed);
        // Unbounded, everything shares one line.
        EXPECT_EQ(layout.lines(row.sizes, unbounded).size(), 1u);
    }
}

TEST(FlowLayoutTest, ALinesWidthCountsTheGapsBetweenItsItems) {
    const FlowLayout layout{.spacing = 6};
    EXPECT_EQ(layout.width({}), 0);
    EXPECT_EQ(layout.width({{0, {40, 1}}}), 40);
    // 40 + 50 + 10 plus two gaps of 6.
    EXPECT_EQ(layout.width({{0, {40, 1}}, {1, {50, 1}}, {2, {10, 1}}}), 112);
    EXPECT_EQ(FlowLayout::height({}), 0);
    EXPECT_EQ(FlowLayout().spacing, 6);
}

} // namespace
} // namespace corvane
