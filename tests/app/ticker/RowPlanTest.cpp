/*
 * Checks how a list of ticker items is planned into one list or two lanes, together with the order
 * of the strip. The table feeds the same five items to RowPlan::make under different layouts, lane
 * contents, pins, sides and modes, then compares the arrangement and the ids of the four resulting
 * lists. The other tests cover empty input, equality between plans, and RowPlan::resolve, which
 * applies the same pin matching that the table's pinned rows rely on.
 */
#include "app/ticker/RowPlan.h"

#include <gtest/gtest.h>

namespace corvane {
namespace {

using Arrangement = RowPlan::Arrangement;
using Ids = std::vector<std::string>;

// The id doubles as the line's text. The category is what a lane's content setting selects by.
TickerItem item(const std::string& id, const std::string& category = "sports") {
    TickerItem item;
    item.id = id;
    item.source = "demo";
    item.category = category;
    item.text.line = {{id, TextSegment::Emphasis::primary}};
    return item;
}

Ids ids(const std::vector<TickerItem>& items) {
    Ids result;
    for (const auto& i : items)
        result.push_back(i.id);
    return result;
}

TEST(RowPlanTest, PlansLanesByModePinAndLayout) {
    // m7#2 stands before m7, so a pin of "m7" lands on m7#2: list order wins over the exact id.
    // The quote item is neither sports nor markets, so a split into those two lanes drops it from
    // both, while the strip still carries it.
    const std::vector<TickerItem> items{item("s1"), item("m6", "markets"), item("m7#2", "markets"),
                                        item("m7", "markets"), item("q", "quote")};
    struct Row {
        const char* name;
        ThreadLayout layout;
        LaneContent left, right;
        // A pin that is absent or matches no item leaves the choice between one list and two lanes
        // to the layout.
        std::optional<std::string> pin;
        PinSide side;
        TickerMode mode;
        Arrangement arrangement;
        Ids single, leftIDs, rightIDs, strip;
    };
    const Ids all{"s1", "m6", "m7#2", "m7", "q"};
    // The pinned item moves to the front and the others keep their relative order.
    const Ids pinnedFirst{"m7#2", "s1", "m6", "m7", "q"};
    // Outside pinned mode a matching pin splits the row even under the single layout: the pinned
    // item sits alone on its side and the rest go to the other. In pinned mode the arrangement
    // stays single and just the strip puts the pinned item first. A split without a matching pin
    // reports PinSide::left, even where the row passes right.
    const Row rows[] = {
        {"one list",
         ThreadLayout::single,
         LaneContent::sports,
         LaneContent::markets,
         std::nullopt,
         PinSide::left,
         TickerMode::scroll,
         Arrangement::single(),
         all,
         {},
         {},
         all},
        {"pinned mode keeps one list in order",
         ThreadLayout::split,
         LaneContent::sports,
         LaneContent::markets,
         "m7",
         PinSide::right,
         TickerMode::pinned,
         Arrangement::single(),
         all,
         {},
         {},
         pinnedFirst},
        {"first match of the pin, on its side, lane contents ignored",
         ThreadLayout::single,
         LaneContent::markets,
         LaneContent::markets,
         "m7",
         PinSide::right,
         TickerMode::scroll,
         Arrangement::split("m7#2", PinSide::right),
         {},
         {"s1", "m6", "m7", "q"},
         {"m7#2"},
         pinnedFirst},
        {"pin on the left",
         ThreadLayout::split,
         LaneContent::sports,
         LaneContent::sports,
         "s1",
         PinSide::left,
         TickerMode::page,
         Arrangement::split("s1", PinSide::left),
         {},
         {"s1"},
         {"m6", "m7#2", "m7", "q"},
         all},
        {"a prefix without # does not match",
         ThreadLayout::single,
         LaneContent::sports,
         LaneContent::markets,
         "m",
         PinSide::left,
         TickerMode::scroll,
         Arrangement::single(),
         all,
         {},
         {},
         all},
        {"lanes by content",
         ThreadLayout::split,
         LaneContent::sports,
         LaneContent::markets,
         std::nullopt,
         PinSide::right,
         TickerMode::scroll,
         Arrangement::split(std::nullopt, PinSide::left),
         {},
         {"s1"},
         {"m6", "m7#2", "m7"},
         all},
        {"an item in both lanes",
         ThreadLayout::split,
         LaneContent::everything,
         LaneContent::sports,
         "nope",
         PinSide::right,
         TickerMode::page,
         Arrangement::split(std::nullopt, PinSide::left),
         {},
         all,
         {"s1"},
         all},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const RowPlan plan =
            RowPlan::make(items, row.layout, row.left, row.right, row.pin, row.side, row.mode);
        EXPECT_EQ(plan.arrangement, row.arrangement);
        EXPECT_EQ(ids(plan.single), row.single);
        EXPECT_EQ(ids(plan.left), row.leftIDs);
        EXPECT_EQ(ids(plan.right), row.rightIDs);
        EXPECT_EQ(ids(plan.strip), row.strip);
    }
}

TEST(RowPlanTest, NoItemsPlanNothingAndDifferentListsKeepTheArrangement) {
    // With no items the pin matches nothing, so the split layout decides and the arrangement
    // carries neither the pin nor the side passed in.
    const RowPlan split = RowPlan::make({}, ThreadLayout::split, LaneContent::sports, LaneContent::markets,
                                        "m7", PinSide::right, TickerMode::scroll);
    EXPECT_EQ(split.arrangement, Arrangement::split(std::nullopt, PinSide::left));
    EXPECT_TRUE(split.left.empty() && split.right.empty() && split.single.empty() && split.strip.empty());

    const auto plan = [](std::vector<TickerItem> items) {
        return RowPlan::make(items, ThreadLayout::single, LaneContent::sports, LaneContent::markets, "a",
                             PinSide::left, TickerMode::scroll);
    };
    // Both lists contain "a", so both split around it on the left. Its neighbours differ, which
    // shows in the whole plan but not in the arrangement.
    const RowPlan before = plan({item("a"), item("b")});
    const RowPlan after = plan({item("c"), item("a"), item("d")});
    EXPECT_EQ(before.arrangement, after.arrangement);
    EXPECT_NE(before, after);
    EXPECT_NE(Arrangement::split("a", PinSide::left), Arrangement::split("a", PinSide::right));
    EXPECT_NE(Arrangement::split("a", PinSide::left), Arrangement::split(std::nullopt, PinSide::left));
}

TEST(RowPlanTest, ResolveFindsTheFirstItemThePinDesignates) {
    const std::vector<TickerItem> items{item("m6"), item("m7#2"), item("m7"), item("m70")};
    // A pin matches an id that equals it or that continues with # right after it. "m7" therefore
    // reaches m7#2 but not m70, and "m" reaches none of these.
    EXPECT_EQ(RowPlan::resolve("m7", items), "m7#2");
    EXPECT_EQ(RowPlan::resolve("m70", items), "m70");
    EXPECT_EQ(RowPlan::resolve("m", items), std::nullopt);
    EXPECT_EQ(RowPlan::resolve(std::nullopt, items), std::nullopt);
    EXPECT_EQ(RowPlan::resolve("m7", {}), std::nullopt);
}

} // namespace
} // namespace corvane
