/*
 * Checks which id a CycleQueue gives after the one shown last. The order is walked from first to
 * last and round again, with an optional interlude between passes. Promoted ids go before both and
 * are used up as they are given.
 */
#include "app/render/CycleQueue.h"

#include <gtest/gtest.h>

namespace corvane {
namespace {

using Ids = std::vector<std::string>;
using Id = std::optional<std::string>;

TEST(CycleQueueTest, WalksPassesWithAndWithoutInterlude) {
    struct Row {
        const char* name;
        Id interlude;
        Id after;
        Id expected;
    };
    // With the interlude q, the pass a, b, c is followed by q, and q by a. An id that is no longer
    // in the order starts a new pass.
    const Row rows[] = {
        {"start", std::nullopt, std::nullopt, "a"},  {"a to b", std::nullopt, "a", "b"},
        {"wraps", std::nullopt, "c", "a"},           {"gone id restarts", std::nullopt, "x", "a"},
        {"last to interlude", "q", "c", "q"},        {"interlude to first", "q", "q", "a"},
        {"middle ignores interlude", "q", "b", "c"}, {"start with interlude", "q", std::nullopt, "a"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        CycleQueue queue{{"a", "b", "c"}, row.interlude, {}};
        EXPECT_EQ(queue.next(row.after), row.expected);
    }
}

TEST(CycleQueueTest, InterludeTestComesBeforeTheLastIdTest) {
    // An interlude that is also the last item of the order is followed by the first item.
    CycleQueue queue{{"a", "q"}, "q", {}};
    // Asking first whether q is the last id would answer with the interlude, q again, and the
    // queue would never leave it.
    EXPECT_EQ(queue.next("q"), "a");
}

TEST(CycleQueueTest, PromotionsComeFirstAndThePassContinuesAfterThePromotedItem) {
    CycleQueue queue{{"a", "b", "c"}, std::nullopt, {"x", "b"}};
    EXPECT_EQ(queue.next("a"), "b");
    EXPECT_TRUE(queue.promotions.empty()); // x dropped, b used up
    EXPECT_EQ(queue.next("b"), "c");

    CycleQueue again{{"a", "b", "c"}, std::nullopt, {"c", "a"}};
    EXPECT_EQ(again.next(std::nullopt), "c");
    // Wrapping round after c gives a as well, so only the emptied promotions below show that the
    // promoted a was used.
    EXPECT_EQ(again.next("c"), "a");
    EXPECT_EQ(again.promotions, Ids{});
}

TEST(CycleQueueTest, EmptyOrderGivesNothingAndDropsPromotions) {
    CycleQueue queue{{}, "q", {"a"}};
    // Without an order not even the interlude is given.
    EXPECT_EQ(queue.next(std::nullopt), std::nullopt);
    EXPECT_EQ(queue.next("q"), std::nullopt);
    EXPECT_TRUE(queue.promotions.empty());
}

} // namespace
} // namespace corvane
