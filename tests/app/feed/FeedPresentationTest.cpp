/*
 * Checks the choices made before items are shown: which saved items may appear, and when items are
 * marked stale. Saved items are filtered by the running sources and aged against a limit that
 * depends on the refresh mode. Being offline marks items stale whatever their age.
 */
#include "app/feed/FeedPresentation.h"

#include "tests/support/TestDay.h"

#include <gtest/gtest.h>

namespace corvane {
namespace {

using testing::at;

const Instant noon = at(12);

TickerItem cachedItem(const std::string& id, SourceID source, bool stale = false) {
    TickerItem item;
    item.id = id;
    item.source = std::move(source);
    item.category = "sports";
    item.isStale = stale;
    return item;
}

std::vector<bool> staleFlags(const std::vector<TickerItem>& items) {
    std::vector<bool> flags;
    for (const auto& item : items)
        flags.push_back(item.isStale);
    return flags;
}

TEST(FeedPresentationTest, ACacheOlderThanTheModesLimitShowsStaleAsAWhole) {
    struct Row {
        const char* name;
        RefreshMode mode;
        double age;
        std::vector<bool> stale;
    };
    // The timed modes fit a limit of two intervals: 2 x 60 = 120 s lies between the rows of 119
    // and 121, and 2 x 900 = 1800 s between 1799 and 1801. Live allows 30 s, with exactly 30 still
    // fresh. The second item was saved as stale and stays so even in a young cache.
    for (const Row& row : {
             Row{"live, 29 s", RefreshMode::live, 29, {false, true}},
             Row{"live, exactly the limit", RefreshMode::live, 30, {false, true}},
             Row{"live, 31 s", RefreshMode::live, 31, {true, true}},
             Row{"every minute, 119 s", RefreshMode::everyMinute, 119, {false, true}},
             Row{"every minute, 121 s", RefreshMode::everyMinute, 121, {true, true}},
             Row{"every 5 minutes, 601 s", RefreshMode::every5Minutes, 601, {true, true}},
             Row{"every 15 minutes, 1799 s", RefreshMode::every15Minutes, 1799, {false, true}},
             Row{"every 15 minutes, 1801 s", RefreshMode::every15Minutes, 1801, {true, true}},
             Row{"manual, 599 s", RefreshMode::manual, 599, {false, true}},
             Row{"manual, 601 s", RefreshMode::manual, 601, {true, true}},
         }) {
        SCOPED_TRACE(row.name);
        const SnapshotCache::Saved saved{{cachedItem("a1", "a"), cachedItem("a2", "a", true)},
                                         noon - row.age};
        EXPECT_EQ(staleFlags(FeedPresentation::cached(saved, {"a"}, row.mode, noon)), row.stale);
    }
}

TEST(FeedPresentationTest, CachedItemsOfOtherSourcesAreDropped) {
    const SnapshotCache::Saved saved{
        {cachedItem("a1", "a"), cachedItem("b1", "b"), cachedItem("a2", "a"), cachedItem("c1", "c")}, noon};
    const auto kept = FeedPresentation::cached(saved, {"a", "c"}, RefreshMode::live, noon);
    ASSERT_EQ(kept.size(), 3u);
    EXPECT_EQ(kept[0].id, "a1");
    EXPECT_EQ(kept[1].id, "a2");
    EXPECT_EQ(kept[2].id, "c1");
    EXPECT_TRUE(FeedPresentation::cached(saved, {"z"}, RefreshMode::live, noon).empty());
    // An empty set of sources means that none run, so nothing is kept; it does not mean "no
    // filter".
    EXPECT_TRUE(FeedPresentation::cached(saved, {}, RefreshMode::live, noon).empty());
}

TEST(FeedPresentationTest, OfflineMarksEveryItemStale) {
    const std::vector<TickerItem> items{cachedItem("a1", "a"), cachedItem("a2", "a", true)};
    // While online each item keeps the flag it came with, so a2 remains stale and a1 fresh.
    EXPECT_EQ(FeedPresentation::items(items, false), items);
    const auto offline = FeedPresentation::items(items, true);
    EXPECT_EQ(staleFlags(offline), (std::vector<bool>{true, true}));
    // Apart from the flag the item is untouched.
    EXPECT_EQ(offline[0], items[0].stale(true));
}

} // namespace
} // namespace corvane
