/*
 * Checks how DetailFitter picks the groups of text shown beside an item: the longest run of
 * leading groups, joined by separators, that fits the room. The measuring function is passed in,
 * so the cases count bytes instead of using a font. Reversing the order changes how the chosen
 * groups are laid out, not which are chosen.
 */
#include "app/render/DetailFitter.h"

#include <gtest/gtest.h>

namespace corvane {
namespace {

using E = TextSegment::Emphasis;

// One point per byte: the separator is 8 points ("   ·   ", the dot taking two bytes).
double bytes(const TextLine& line) {
    double width = 0;
    for (const auto& segment : line)
        width += static_cast<double>(segment.text.size());
    return width;
}

const TextSegment sep{DetailFitter::separator, E::secondary};
const TextLine g1{{"one", E::primary}, {" 1", E::secondary}}; // 5
const TextLine g2{{"two", E::primary}};                       // 3
const TextLine g3{{"three", E::positive}};                    // 5

TEST(DetailFitterTest, KeepsTheMostLeadingGroupsThatFit) {
    struct Row {
        const char* name;
        double available;
        bool nearestLast;
        TextLine expected;
    };
    const TextLine all{g1[0], g1[1], sep, g2[0], sep, g3[0]}; // 5 + 8 + 3 + 8 + 5 = 29
    const TextLine allReversed{g3[0], sep, g2[0], sep, g1[0], g1[1]};
    // Two groups take 5 + 8 + 3 = 16 points, so 28 and 16 both give two and 15 gives one. With 4
    // the first group (5) doesn't fit, and g2 is not shown in its place although it needs only 3.
    const Row rows[] = {
        {"all fit", 40, false, all},
        {"exactly as wide fits", 29, false, all},
        {"all fit, nearest last", 29, true, allReversed},
        {"two fit", 28, false, {g1[0], g1[1], sep, g2[0]}},
        {"two fit, nearest last", 16, true, {g2[0], sep, g1[0], g1[1]}},
        {"first alone", 15, false, g1},
        {"first too wide even though others would fit", 4, false, {}},
        {"no room", 0, false, {}},
        {"negative room", -3, true, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(DetailFitter::fit({g1, g2, g3}, row.available, row.nearestLast, bytes), row.expected);
    }
}

TEST(DetailFitterTest, MeasuresNothingWithoutRoomOrGroupsAndKeepsEmptyGroupsSeparated) {
    int measured = 0;
    // Counts the calls, which shows both when measuring is skipped and where the search stops.
    const auto counting = [&](const TextLine& line) {
        ++measured;
        return bytes(line);
    };
    EXPECT_TRUE(DetailFitter::fit({}, 100, false, counting).empty());
    EXPECT_TRUE(DetailFitter::fit({g1}, 0, false, counting).empty());
    EXPECT_EQ(measured, 0);

    // The empty group still gets its separator. The longest candidate is tried first and takes 3 +
    // 8 = 11 of the 100 points, so a single measurement settles it.
    EXPECT_EQ(DetailFitter::fit({g2, {}}, 100, false, counting), (TextLine{g2[0], sep}));
    EXPECT_EQ(measured, 1); // stops at the first fit
}

} // namespace
} // namespace corvane
