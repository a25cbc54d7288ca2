/*
 * Checks how a Conveyor places slots in a row that moves left at constant speed, and how it drops
 * those that have left the viewport or not yet entered it. Nearly every case uses a viewport 300
 * points wide and a speed of 40 points a second. An occurrence keeps its left edge x0 as of a
 * reference time, and its edge at another time t is x0 − 40 · (t − refTime). Filling moves that
 * reference time on, so the later cases check that doing so shifts nothing on screen.
 */
#include "app/render/Conveyor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace corvane {
namespace {

using Occurrence = Conveyor::Occurrence;

// Supplies slots of one width, naming them i0, i1, ... as it goes.
Conveyor::Supplier slotsOf(double width, int* calls = nullptr) {
    // Shared, because the supplier is a std::function that may be copied and its copies must go on
    // with one numbering. A plain int captured by value could not be counted up in this lambda
    // either.
    auto counter = std::make_shared<int>(0);
    return [=](const std::optional<std::string>&) -> std::optional<Conveyor::Slot> {
        if (calls)
            ++*calls;
        return Conveyor::Slot{"i" + std::to_string((*counter)++), width};
    };
}

std::vector<double> leftEdges(const Conveyor& conveyor, const std::vector<Occurrence>& list, double t) {
    std::vector<double> edges;
    for (const auto& o : list)
        edges.push_back(conveyor.leftEdge(o, t));
    return edges;
}

TEST(ConveyorTest, FillOfAnEmptyConveyorStartsAtTheRightEdgeAndStopsPastTheLookahead) {
    Conveyor conveyor(300, 40, 0);
    // An empty conveyor has its tail at the right edge at whatever time is asked.
    EXPECT_EQ(conveyor.tailEdge(5), 300);
    EXPECT_TRUE(conveyor.visible(5).empty());

    const auto placed = conveyor.fill(0, 600, false, slotsOf(100));
    // The limit is 300 + 600 = 900. Slots are placed while the tail is short of it, so the one at
    // 800 still goes in, and the tail then stands at 900 and the filling ends.
    EXPECT_EQ(leftEdges(conveyor, placed, 0), (std::vector<double>{300, 400, 500, 600, 700, 800}));
    EXPECT_EQ(conveyor.tailEdge(0), 900);
    EXPECT_EQ(conveyor.nextSerial(), 6);
    EXPECT_EQ(placed.front().serial, 0);
    EXPECT_EQ(placed.back().serial, 5);
    EXPECT_EQ(conveyor.occurrences(), placed);
}

TEST(ConveyorTest, EnteringFromTheEdgeStartsNoFurtherLeftThanTheRightEdge) {
    for (const bool fromEdge : {true, false}) {
        SCOPED_TRACE(fromEdge);
        Conveyor conveyor(300, 40, 0);
        conveyor.append("a", 150, 100); // tail at 250, inside the viewport
        int calls = 0;
        // The supplier is told the id of the last occurrence: "a" for the first slot, then the "b"
        // just placed.
        const auto placed = conveyor.fill(0, 100, fromEdge, [&](const std::optional<std::string>& last) {
            EXPECT_EQ(last, calls == 0 ? "a" : "b");
            // From 250 the tail reaches 370, short of the limit of 400, and the third call ends
            // the filling by giving nothing. From 300 it reaches 420, so the limit ends it after
            // two slots.
            return calls++ < 2 ? std::optional(Conveyor::Slot{"b", 60}) : std::nullopt;
        });
        ASSERT_EQ(placed.size(), 2u);
        const double first = fromEdge ? 300 : 250;
        EXPECT_EQ(leftEdges(conveyor, placed, 0), (std::vector<double>{first, first + 60}));
    }
}

TEST(ConveyorTest, FillStopsAtNothingOrAWidthThatIsNotPositiveButStillRebases) {
    struct Row {
        const char* name;
        std::optional<double> width;
    };
    const Row rows[] = {{"none", std::nullopt},
                        {"zero", 0.0},
                        {"negative", -5.0},
                        {"not a number", std::numeric_limits<double>::quiet_NaN()}};
    // A width that is not a number compares false with everything, so the filling must ask for a
    // width above zero; a test for zero or less would let it through.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Conveyor conveyor(300, 40, 0);
        conveyor.append("a", 0, 100);
        const auto placed = conveyor.fill(2, 600, false, [&](const std::optional<std::string>&) {
            return row.width ? std::optional(Conveyor::Slot{"b", *row.width}) : std::nullopt;
        });
        EXPECT_TRUE(placed.empty());
        EXPECT_EQ(conveyor.occurrences().size(), 1u);
        // Although nothing was placed, the reference time moves to 2 and x0 becomes 0 − 40 · 2 =
        // −80.
        EXPECT_EQ(conveyor.refTime(), 2);
        EXPECT_EQ(conveyor.occurrences().front().x0, -80);
    }
}

TEST(ConveyorTest, EdgesAreStrictForVisibilityAndRemoval) {
    Conveyor conveyor(300, 40, 10);
    conveyor.append("exited", -100, 100); // right edge exactly 0
    conveyor.append("shown", 0, 300);
    conveyor.append("unseen", 300, 50); // left edge exactly at the viewport width
    // Time 10 is also the reference time, so the edges are the x0 values as given. Touching 0 or
    // 300 doesn't count as visible, and the two removals take just those two.
    EXPECT_EQ(conveyor.visible(10).size(), 1u);
    EXPECT_EQ(conveyor.visible(10).front().itemID, "shown");

    const auto exited = conveyor.removeExited(10);
    ASSERT_EQ(exited.size(), 1u);
    EXPECT_EQ(exited.front().itemID, "exited");
    const auto unseen = conveyor.removeUnseen(10);
    ASSERT_EQ(unseen.size(), 1u);
    EXPECT_EQ(unseen.front().itemID, "unseen");
    ASSERT_EQ(conveyor.occurrences().size(), 1u);
    EXPECT_EQ(conveyor.occurrences().front().itemID, "shown");
}

TEST(ConveyorTest, RemovalsKeepOrderAndReturnInOrder) {
    Conveyor conveyor(300, 40, 0);
    conveyor.fill(0, 600, false, slotsOf(100)); // 300 ... 800
    // 12.5 s later everything has moved 500 points left: 300 -> -200, 400 -> -100.
    const auto exited = conveyor.removeExited(12.5);
    // Slot i1 spans 400 to 500, so its right edge is exactly 0 after 12.5 s and it goes too. Slot
    // i2 then starts at 0 and stays.
    EXPECT_EQ(exited.size(), 2u);
    EXPECT_EQ(exited[0].itemID, "i0");
    EXPECT_EQ(exited[1].itemID, "i1");
    const auto unseen = conveyor.removeUnseen(0); // everything left now is at or beyond 500
    EXPECT_EQ(unseen.size(), 4u);
    EXPECT_EQ(unseen[0].itemID, "i2");
    EXPECT_TRUE(conveyor.occurrences().empty());
}

TEST(ConveyorTest, RebaseMovesNothing) {
    Conveyor conveyor(300, 40, 0);
    conveyor.fill(0, 600, false, slotsOf(130));
    // Everything has moved 292 points by then, and the five slots start at 8, 138, 268, 398 and
    // 528. None touches 0 or 300, so rounding can't change the counts compared below.
    const double t = 7.3;
    Conveyor rebased = conveyor;
    rebased.rebase(4.1);
    EXPECT_EQ(rebased.refTime(), 4.1);
    EXPECT_NEAR(rebased.tailEdge(t), conveyor.tailEdge(t), 1e-9);
    EXPECT_EQ(rebased.visible(t).size(), conveyor.visible(t).size());
    for (size_t i = 0; i < conveyor.occurrences().size(); ++i)
        EXPECT_NEAR(rebased.leftEdge(rebased.occurrences()[i], t),
                    conveyor.leftEdge(conveyor.occurrences()[i], t), 1e-9);
    // The removals run on copies of the original but on the rebased conveyor itself, which is why
    // they come after the comparison of edges.
    EXPECT_EQ(rebased.removeExited(t).size(), Conveyor(conveyor).removeExited(t).size());
    EXPECT_EQ(rebased.removeUnseen(t).size(), Conveyor(conveyor).removeUnseen(t).size());

    Conveyor empty(300, 40, 0);
    empty.rebase(9);
    EXPECT_EQ(empty.refTime(), 9);
}

} // namespace
} // namespace corvane
