/*
 * Builds the region of a list of rectangles with regionOfRects and compares it with the region a
 * QRegion gives when the same rectangles are added one after the other. A table of named shapes
 * comes first, then 2000 random lists, so the plain loop serves as the expected value and no
 * region is written out by hand.
 */
#include "platform/compositor/RegionOfRects.h"

#include <random>
#include <vector>

#include <gtest/gtest.h>

namespace corvane {
namespace {

// Starts from an empty region, so an empty list and a list of empty rectangles both come out as
// the empty region.
QRegion unitedOneByOne(const std::vector<QRect>& rects) {
    QRegion region;
    for (const QRect& rect : rects)
        region += rect;
    return region;
}

// QRegion compares its rectangles one by one: equal regions in another form
// (bands not joined, touching rectangles apart) would differ.
TEST(RegionOfRectsTest, EqualsUnitingOneByOne) {
    struct Case {
        const char* name;
        std::vector<QRect> rects;
    };
    const Case cases[] = {
        {"none", {}},
        {"only empty ones", {QRect(), QRect(5, 5, 0, 3)}},
        {"one", {QRect(1, 2, 3, 4)}},
        {"one among empty ones", {QRect(), QRect(1, 2, 3, 4), QRect(7, 7, 0, 0)}},
        {"a slide's before and after", {QRect(10, 0, 30, 24), QRect(9, 0, 30, 24)}},
        {"touching side by side", {QRect(0, 0, 10, 10), QRect(10, 0, 10, 10)}},
        {"one on top of the other", {QRect(0, 0, 10, 10), QRect(0, 10, 10, 5)}},
        {"apart, with a gap between bands", {QRect(0, 0, 10, 5), QRect(0, 8, 10, 5)}},
        {"a small one splitting a row into bands",
         {QRect(0, 0, 40, 24), QRect(45, 8, 8, 7), QRect(60, 0, 100, 24)}},
        {"a cross", {QRect(10, 0, 5, 30), QRect(0, 10, 30, 5)}},
        {"inside another", {QRect(0, 0, 50, 50), QRect(10, 10, 5, 5)}},
        {"the same twice", {QRect(3, 3, 7, 7), QRect(3, 3, 7, 7)}},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(regionOfRects(row.rects), unitedOneByOne(row.rects));
    }

    // The fixed seed makes a rerun of the same build draw the same lists, so the round number in a
    // failure leads back to its rectangles.
    std::mt19937 random(7);
    std::uniform_int_distribution<int> position(-5, 60);
    // An extent of 0 mixes empty rectangles in. The rest lie between -5 and 84 (60 + 25 - 1),
    // close enough for many to overlap or touch.
    std::uniform_int_distribution<int> extent(0, 25);
    std::uniform_int_distribution<int> count(2, 20);
    for (int round = 0; round < 2000; ++round) {
        std::vector<QRect> rects(static_cast<size_t>(count(random)));
        for (QRect& rect : rects)
            rect = QRect(position(random), position(random), extent(random), extent(random));
        SCOPED_TRACE(round);
        ASSERT_EQ(regionOfRects(rects), unitedOneByOne(rects));
    }
}

} // namespace
} // namespace corvane
