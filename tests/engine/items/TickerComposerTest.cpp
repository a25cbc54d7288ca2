/*
 * Pins which items reach the ticker, in what order and with which marks. Tests fill a
 * CompositionInput with items plus the sets and maps their rule needs, then compare the ids that
 * compose returns. The order is a chain in which a later key decides only what the earlier ones
 * leave tied: running promotion, group, favourite and rank, recency, priority, id and finally
 * input order. The marks on an item come from the input's sets and maps, looked up by id.
 */
#include "engine/items/TickerComposer.h"

#include "tests/support/TestItem.h"

#include <gtest/gtest.h>

#include <limits>

namespace corvane {
namespace {

using testing::TestItem;
using Group = TickerItem::Group;

// Shared by the format context and the items' times, so window limits can be hit to the second.
const Instant now(700000000);

// The remaining sets and maps start empty, so a test sets just those it is about. The composer
// receives the current instant through the format context.
CompositionInput input(std::vector<LiveItemPtr> items) {
    return CompositionInput{
        std::move(items), FormatContext(now, Locale::posix(), TimeZone::utc()), {}, {}, {}, {}, {}, {}};
}

// The id and activity parameters overwrite whatever the fields hold, so the fields are for the
// other properties.
LiveItemPtr item(const std::string& id, Activity activity = Activity::live(), TestItem::Fields fields = {}) {
    fields.id = id;
    fields.activity = std::move(activity);
    return TestItem::make(std::move(fields));
}

// Keeps order and duplicates, both of which the tests compare.
std::vector<std::string> ids(const std::vector<TickerItem>& items) {
    std::vector<std::string> out;
    for (const auto& i : items)
        out.push_back(i.id);
    return out;
}

TEST(TickerComposer, NothingIn_NothingOut) {
    EXPECT_TRUE(TickerComposer::compose(input({})).empty());
}

TEST(TickerComposer, GroupsAndDotsAtTheWindowBoundaries) {
    struct Row {
        const char* name;
        Activity activity;
        // No group means that the item is left out of the result.
        std::optional<Group> group;
        std::optional<StatusDot> dot;
    };
    // Both windows include their limit: a start 1800 s ahead still counts as soon and 1801 s does
    // not; a result 21600 s old is kept and one of 21601 s is dropped. A start that has passed
    // stays in the soon group, and an end that lies ahead counts as recent.
    const Row rows[] = {
        {"live", Activity::live(), Group::live, StatusDot::live},
        {"interrupted", Activity::interrupted("Rain"), Group::live, StatusDot::attention},
        {"starts in 1800 s", Activity::scheduled(now + 1800), Group::startingSoon, StatusDot::attention},
        {"starts in 1801 s", Activity::scheduled(now + 1801), Group::background, StatusDot::idle},
        {"start already passed", Activity::scheduled(now - 600), Group::startingSoon, StatusDot::attention},
        {"ended 21600 s ago", Activity::finished(now - 21600), Group::recentResult, StatusDot::idle},
        {"ended 21601 s ago", Activity::finished(now - 21601), std::nullopt, StatusDot::idle},
        {"ends later than now", Activity::finished(now + 60), Group::recentResult, StatusDot::idle},
        {"reference", Activity::reference(), Group::background, std::nullopt},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(TickerComposer::group(row.activity, now), row.group);
        // The dot is worked out independently of the group: the result that is too old still gets
        // idle here, although compose drops it below.
        EXPECT_EQ(TickerComposer::dot(row.activity, now), row.dot);

        const auto composed = TickerComposer::compose(input({item("x", row.activity)}));
        if (!row.group) {
            EXPECT_TRUE(composed.empty()); // dropped silently
            continue;
        }
        ASSERT_EQ(composed.size(), 1u);
        EXPECT_EQ(composed[0].group, *row.group);
        // Runs the same row through compose, to show that it applies the two functions checked
        // above.
        EXPECT_EQ(composed[0].dot, row.dot);

        // An item that shows no status dot gets none in any state.
        const auto plain =
            TickerComposer::compose(input({item("x", row.activity, {.showsStatusDot = false})}));
        ASSERT_EQ(plain.size(), 1u);
        EXPECT_EQ(plain[0].dot, std::nullopt);
    }
}

TEST(TickerComposer, CopiesTheItemAndSetsItsMarks) {
    const auto link = Url::parse("https://example.com/m/1");
    // Source, category, time and link are set explicitly so that each can be recognised in the
    // composed item.
    auto in = input({item("m", Activity::live(),
                          {.source = "apify", .category = "sports", .updatedAt = now - 5, .link = link})});
    in.staleIDs = {"m"};
    in.favourites = {"m"};
    in.promotedUntil = {{"m", now + 10}};
    const auto composed = TickerComposer::compose(in);
    ASSERT_EQ(composed.size(), 1u);
    const TickerItem& shown = composed[0];
    EXPECT_EQ(shown.id, "m");
    EXPECT_EQ(shown.source, SourceID("apify"));
    EXPECT_EQ(shown.category, ItemCategory("sports"));
    EXPECT_EQ(shown.updatedAt, now - 5);
    EXPECT_EQ(shown.link, link);
    EXPECT_TRUE(shown.isStale);
    EXPECT_TRUE(shown.isFavourite);
    EXPECT_TRUE(shown.isPromoted);
    // No line was given to this item, and its text shows the id as a single primary segment.
    EXPECT_EQ(shown.text.line, (TextLine{{"m", TextSegment::Emphasis::primary}}));

    in.staleIDs.clear();
    in.favourites.clear();
    in.promotedUntil.clear();
    // The same items composed again with the marks cleared: nothing is carried over from the first
    // call.
    const TickerItem plain = TickerComposer::compose(in)[0];
    EXPECT_FALSE(plain.isStale);
    EXPECT_FALSE(plain.isFavourite);
    EXPECT_FALSE(plain.isPromoted);
}

TEST(TickerComposer, ADelayNoteEndsTheLineAsOneMoreSegment) {
    auto in = input({item("m", Activity::live(), {.line = "IND 245/3"}), item("n")});
    in.delayedNotes = {{"m", "Score delayed"}};
    const auto composed = TickerComposer::compose(in);
    // The two are told apart by id, so this test does not depend on the sort order.
    const TickerItem& delayed = composed[0].id == "m" ? composed[0] : composed[1];
    const TickerItem& other = composed[0].id == "m" ? composed[1] : composed[0];
    // The note becomes a secondary segment of its own that brings its separator along, leaving the
    // original segment as it was.
    EXPECT_EQ(delayed.text.line, (TextLine{{"IND 245/3", TextSegment::Emphasis::primary},
                                           {" \u00B7 Score delayed", TextSegment::Emphasis::secondary}}));
    EXPECT_EQ(delayed.text.label, "m");
    EXPECT_EQ(delayed.text.value, "value");
    EXPECT_EQ(delayed.text.details, (std::vector<TextLine>{{{"detail", TextSegment::Emphasis::secondary}}}));
    // Notes are matched by id, so the other item's line is not extended.
    EXPECT_EQ(other.text.line.size(), 1u);
}

TEST(TickerComposer, PromotionOnlyWhileItsEndLiesAhead) {
    auto in =
        input({item("live"), item("promoted", Activity::reference()), item("ending", Activity::live())});
    // A promotion ending exactly now is already over. "ending" therefore falls back to the live
    // group, where it precedes "live" by id, while "promoted" leads despite being a reference
    // item.
    in.promotedUntil = {{"promoted", now + 1}, {"ending", now}};
    const auto composed = TickerComposer::compose(in);
    EXPECT_EQ(ids(composed), (std::vector<std::string>{"promoted", "ending", "live"}));
    EXPECT_TRUE(composed[0].isPromoted);
    EXPECT_FALSE(composed[1].isPromoted);
}

TEST(TickerComposer, TheLaterPromotionComesFirstWhateverTheGroup) {
    auto in = input({item("live", Activity::live()), item("table", Activity::reference())});
    // The table would normally sort behind a live item, but its promotion ends 20 s later, and
    // that is compared before the group.
    in.promotedUntil = {{"live", now + 5}, {"table", now + 25}};
    EXPECT_EQ(ids(TickerComposer::compose(in)), (std::vector<std::string>{"table", "live"}));
}

TEST(TickerComposer, FavouritesAndTheirRanks) {
    auto in = input({item("plain-a"), item("unranked"), item("rank2"), item("rank0"), item("rank-only")});
    in.favourites = {"unranked", "rank2", "rank0"};
    // "rank-only" is left out of the favourites on purpose, to show what a rank does by itself.
    in.favouriteRank = {{"rank2", 2}, {"rank0", 0}, {"rank-only", 1}};
    const auto composed = TickerComposer::compose(in);
    // Ranks 0, 1 and 2 come first in ascending order, then the favourite without a rank, then the
    // rest.
    EXPECT_EQ(ids(composed),
              (std::vector<std::string>{"rank0", "rank-only", "rank2", "unranked", "plain-a"}));
    EXPECT_TRUE(composed[1].isFavourite); // a rank alone makes a favourite
    EXPECT_FALSE(composed[4].isFavourite);

    // Ranks compare as signed numbers; the largest one still precedes "no rank".
    // Without its rank "rank-only" is no favourite and falls back to id order.
    in.favouriteRank = {{"rank2", std::numeric_limits<int64_t>::max() - 1}, {"rank0", -3}};
    EXPECT_EQ(ids(TickerComposer::compose(in)),
              (std::vector<std::string>{"rank0", "rank2", "unranked", "plain-a", "rank-only"}));
}

TEST(TickerComposer, TheLiveGroupPutsTheMostRecentChangeFirst) {
    auto in = input({item("updated-10s-ago", Activity::live(), {.updatedAt = now - 10}),
                     item("changed-5s-ago", Activity::live(), {.updatedAt = now - 100}),
                     item("updated-1s-ago", Activity::interrupted("Tea"), {.updatedAt = now - 1})});
    // The recorded change at now - 5 counts instead of the update at now - 100. The ages compared
    // are thus 1, 5 and 10 s; without this entry the item would come last.
    in.lastChange = {{"changed-5s-ago", now - 5}};
    EXPECT_EQ(ids(TickerComposer::compose(in)),
              (std::vector<std::string>{"updated-1s-ago", "changed-5s-ago", "updated-10s-ago"}));
}

TEST(TickerComposer, RecencyOutsideTheLiveGroupFollowsTheActivity) {
    // lastChange only counts in the live group.
    auto in = input({item("fixture-3h", Activity::scheduled(now + 3 * 3600)),
                     item("fixture-2h", Activity::scheduled(now + 2 * 3600)),
                     item("table", Activity::reference()), item("result-2h", Activity::finished(now - 7200)),
                     item("result-1h", Activity::finished(now - 3600)),
                     item("soon-20m", Activity::scheduled(now + 1200)),
                     item("soon-10m", Activity::scheduled(now + 600))});
    // Both entries would lift their items to the front of their groups if they counted, so the
    // expected order shows that they are ignored.
    in.lastChange = {{"fixture-3h", now}, {"result-2h", now}};
    // Upcoming starts run from nearest to furthest, and results from newest to oldest. In the
    // background group the table precedes the fixtures, of which the nearer comes first.
    EXPECT_EQ(ids(TickerComposer::compose(in)),
              (std::vector<std::string>{"soon-10m", "soon-20m", "result-1h", "result-2h", "table",
                                        "fixture-2h", "fixture-3h"}));
}

TEST(TickerComposer, TiesBreakOnPriorityThenIdThenInputOrder) {
    // "z" leads through its priority although its id is last. The two items named "a" are both
    // kept, and their lines tell which one came first.
    auto in = input({item("b", Activity::reference()), item("a", Activity::reference()),
                     item("z", Activity::reference(), {.priority = 5}),
                     item("a", Activity::reference(), {.line = "second"})});
    const auto composed = TickerComposer::compose(in);
    EXPECT_EQ(ids(composed), (std::vector<std::string>{"z", "a", "a", "b"}));
    EXPECT_EQ(composed[1].text.plain(), "a");
    EXPECT_EQ(composed[2].text.plain(), "second");
}

TEST(TickerComposer, IdsCompareInTheirComposedForm) {
    // "é" precomposed and as "e" + combining acute are one id: input order holds.
    const std::string composedE = "caf\u00E9", decomposedE = "cafe\u0301";
    // In composed form "é" sorts after "z", so both spellings follow "cafz". Compared byte by
    // byte, the decomposed one would start with "cafe" and come before it.
    auto in = input({item(decomposedE, Activity::reference(), {.line = "first"}),
                     item(composedE, Activity::reference(), {.line = "second"}),
                     item("cafz", Activity::reference())});
    const auto composed = TickerComposer::compose(in);
    // Normalising affects the comparison alone: the ids come out in the spelling they were given.
    EXPECT_EQ(ids(composed), (std::vector<std::string>{"cafz", decomposedE, composedE}));
}

// Every rule at once: promotion, group, favourite, rank, recency, priority, id.
TEST(TickerComposer, FullOrdering) {
    // Fourteen items go in and thirteen come out: "old-result" ended 30000 s ago, which is beyond
    // the 21600 s window.
    auto in = input({
        item("old-result", Activity::finished(now - 30000)),
        item("table-b", Activity::reference()),
        item("fixture", Activity::scheduled(now + 7200)),
        item("table-a", Activity::reference()),
        item("table-hi", Activity::reference(), {.priority = 3}),
        item("result", Activity::finished(now - 600)),
        item("soon", Activity::scheduled(now + 900)),
        item("fav-soon", Activity::scheduled(now + 1500)),
        item("live-old", Activity::live(), {.updatedAt = now - 300}),
        item("live-new", Activity::live(), {.updatedAt = now - 20}),
        item("fav-live", Activity::live(), {.updatedAt = now - 900}),
        item("ranked-live", Activity::live(), {.updatedAt = now - 900}),
        item("promoted-table", Activity::reference()),
        item("promoted-live", Activity::live()),
    });
    // "fav-soon" starts later than "soon" yet precedes it, because favourites are compared before
    // recency. It still stays behind the live items, because the group is compared before
    // favourites.
    in.favourites = {"fav-soon", "fav-live"};
    // "ranked-live" and "fav-live" were updated at the same instant, so the rank alone separates
    // them. Both precede "live-new" despite being older.
    in.favouriteRank = {{"ranked-live", 0}};
    in.promotedUntil = {{"promoted-table", now + 20}, {"promoted-live", now + 10}};
    EXPECT_EQ(ids(TickerComposer::compose(in)), (std::vector<std::string>{
                                                    "promoted-table",
                                                    "promoted-live",
                                                    "ranked-live",
                                                    "fav-live",
                                                    "live-new",
                                                    "live-old",
                                                    "fav-soon",
                                                    "soon",
                                                    "result",
                                                    "table-hi",
                                                    "table-a",
                                                    "table-b",
                                                    "fixture",
                                                }));
}

} // namespace
} // namespace corvane
