/*
 * Checks how a snapshot of live items turns into the feed that is shown. The first tests cover the
 * rules by which preferences match an item id, as a favourite or as hidden until a given time. The
 * next ones pass whole snapshots through FeedComposer::compose and look at which items remain, how
 * their text is extended and what is carried over unchanged. The last reads the loaded flag and
 * first error that a composed feed derives from its source statuses. Times are fixed around one
 * noon, so nothing depends on the machine's clock.
 */
#include "app/feed/FeedComposer.h"

#include "engine/base/Locale.h"
#include "engine/base/TimeZone.h"
#include "tests/support/TestDay.h"
#include "tests/support/TestItem.h"

#include <gtest/gtest.h>

namespace corvane {
namespace {

using testing::at;
using testing::TestItem;

const Instant noon = at(12);

// POSIX locale and UTC keep the composed text the same on machines with other regional settings.
FormatContext context() {
    return FormatContext(noon, Locale::posix(), TimeZone::utc());
}

LiveItemPtr item(const std::string& id, ItemCategory category = "sports", std::set<std::string> tags = {}) {
    return TestItem::make(
        {.id = id, .category = std::move(category), .updatedAt = noon, .tags = std::move(tags)});
}

// Writes the codes its context emphasises into its line, so a test can read them.
class EmphasisEcho : public TestItem {
public:
    using TestItem::TestItem;
    // Emphasis reaches an item only through the context passed to text(), so replacing the line
    // with the joined codes shows what the composer put there: codes AUS and IND read back as
    // "AUS,IND", and no codes as an empty segment.
    ItemText text(const FormatContext& context) const override {
        auto text = TestItem::text(context);
        std::string codes;
        for (const auto& code : context.emphasis)
            codes += (codes.empty() ? "" : ",") + code;
        text.line = {TextSegment(codes, TextSegment::Emphasis::primary)};
        return text;
    }
};

// The pointer leads into the feed passed in, so that feed must outlive it. Null means the item was
// dropped.
const TickerItem* find(const ComposedFeed& composed, const std::string& id) {
    for (const auto& item : composed.items)
        if (item.id == id)
            return &item;
    return nullptr;
}

std::vector<std::string> ids(const ComposedFeed& composed) {
    std::vector<std::string> out;
    for (const auto& item : composed.items)
        out.push_back(item.id);
    return out;
}

TEST(FeedPreferencesTest, AnEntryCoversItsIdAndTheIdsOfItsParts) {
    const FeedPreferences preferences{.favourites = {"cricket:ind-aus"}};
    struct Row {
        const char* id;
        bool covered;
    };
    // The character after the entry decides. "cricket:ind-aus#1" continues with '#' and is a part,
    // and so is a bare '#' with nothing behind it; "cricket:ind-aus2" shares the same prefix but
    // is another item. The match runs one way only, so the shorter "cricket:ind" is not covered.
    for (const Row& row : {
             Row{"cricket:ind-aus", true},
             Row{"cricket:ind-aus#1", true},
             Row{"cricket:ind-aus#", true},
             Row{"cricket:ind-aus2", false},
             Row{"cricket:ind-ausa#1", false},
             Row{"cricket:ind", false},
             Row{"", false},
         }) {
        SCOPED_TRACE(row.id);
        EXPECT_EQ(preferences.isFavourite(row.id), row.covered);
    }
}

TEST(FeedPreferencesTest, OnlyEntriesStillInForceHide) {
    struct Row {
        const char* name;
        std::map<std::string, Instant> hiddenUntil;
        const char* id;
        bool hidden;
    };
    // The end time itself is already outside: an entry until noon + 1 hides at noon, one until
    // noon does not. Whole and part are judged separately, so the expired entry for "a" does not
    // cancel the one for "a#2" that has 60 seconds left.
    for (const Row& row : {
             Row{"in force", {{"a", noon + 1}}, "a", true},
             Row{"a part of the entry", {{"a", noon + 1}}, "a#2", true},
             Row{"ends at this very moment", {{"a", noon}}, "a", false},
             Row{"time passed", {{"a", noon - 1}}, "a", false},
             Row{"passed for the whole, in force for the part",
                 {{"a", noon - 1}, {"a#2", noon + 60}},
                 "a#2",
                 true},
             Row{"another id", {{"a", noon + 1}}, "ab", false},
         }) {
        SCOPED_TRACE(row.name);
        const FeedPreferences preferences{.hiddenUntil = row.hiddenUntil};
        EXPECT_EQ(preferences.isHidden(row.id, noon), row.hidden);
    }
}

TEST(FeedComposerTest, HiddenItemsAreDroppedAndDelayedItemsCarryTheirCategorysNote) {
    FeedSnapshot snapshot;
    snapshot.date = noon;
    snapshot.items = {item("score"), item("price", "markets"), item("weather", "weather"), item("hidden"),
                      item("fresh")};
    snapshot.delayedIDs = {"score", "price", "weather", "hidden"};
    // "hidden" has ten minutes to run, while the entry for "fresh" ended a second ago. Five items
    // therefore become four, and being listed as delayed does not bring "hidden" back.
    const FeedPreferences preferences{.hiddenUntil = {{"hidden", noon + 600}, {"fresh", noon - 1}}};

    const auto composed = FeedComposer::compose(snapshot, context(), preferences);

    EXPECT_EQ(composed.items.size(), 4u);
    EXPECT_EQ(find(composed, "hidden"), nullptr);
    struct Row {
        const char* id;
        std::optional<std::string> note;
    };
    // The wording follows the category: sports say "Score", markets "Price", and weather has only
    // the plain note. "fresh" is not in delayedIDs and gets none.
    for (const Row& row : {Row{"score", " · Score delayed"}, Row{"price", " · Price delayed"},
                           Row{"weather", " · Delayed"}, Row{"fresh", std::nullopt}}) {
        SCOPED_TRACE(row.id);
        const auto* shown = find(composed, row.id);
        ASSERT_NE(shown, nullptr);
        if (row.note) {
            // A test item's own line is a single segment, so a second one can only be the note,
            // appended at the end with secondary emphasis.
            ASSERT_EQ(shown->text.line.size(), 2u);
            EXPECT_EQ(shown->text.line.back(), TextSegment(*row.note, TextSegment::Emphasis::secondary));
        } else {
            EXPECT_EQ(shown->text.line.size(), 1u);
        }
    }
}

TEST(FeedComposerTest, FavouritesAndFollowedCodesAreMarked) {
    // The two follows differ in their favourite flag, true for India and false for Australia. Both
    // supply a code to emphasise, but only India's marks items as favourites.
    const Follow india("cricket.ind", Sport::cricket, Follow::Kind::team, "India", true, {"IND"});
    const Follow australia("cricket.aus", Sport::cricket, Follow::Kind::team, "Australia", false, {"AUS"});
    FeedSnapshot snapshot;
    snapshot.date = noon;
    snapshot.items = {
        std::make_shared<const EmphasisEcho>(
            TestItem::Fields{.id = "aus-eng", .updatedAt = noon, .tags = {"AUS"}}),
        std::make_shared<const EmphasisEcho>(
            TestItem::Fields{.id = "ind-pak", .updatedAt = noon, .tags = {"IND"}}),
        item("starred#2"),
        item("starred2"),
    };
    // The tennis follow stands for a whole sport and must add no code. Listing Australia before
    // India also shows that a follow which is not a favourite does not get in the way of the next.
    const FeedPreferences preferences{
        .favourites = {"starred"},
        .follows = {australia, india, Follow::all(Sport::tennis)},
    };

    const auto composed = FeedComposer::compose(snapshot, std::nullopt, preferences);

    // A favourite follow ranks its items as favourites; a favourite entry marks its parts.
    ASSERT_EQ(composed.items.size(), 4u);
    EXPECT_TRUE(find(composed, "ind-pak")->isFavourite);
    EXPECT_TRUE(find(composed, "starred#2")->isFavourite);
    EXPECT_FALSE(find(composed, "aus-eng")->isFavourite);
    EXPECT_FALSE(find(composed, "starred2")->isFavourite);
    // The emphasis is the follows' codes, whole sports aside, with or without a context.
    EXPECT_EQ(find(composed, "aus-eng")->text.line.front().text, "AUS,IND");
    FormatContext given = context();
    // Emphasis already in the caller's context is replaced, not merged, so XYZ must not show up in
    // the result.
    given.emphasis = {"XYZ"};
    const auto withContext = FeedComposer::compose(snapshot, given, preferences);
    EXPECT_EQ(find(withContext, "aus-eng")->text.line.front().text, "AUS,IND");
}

TEST(FeedComposerTest, AnEmptySnapshotStillCarriesItsStatusesDateAndPausedFlag) {
    FeedSnapshot snapshot;
    snapshot.date = noon;
    snapshot.isPaused = true;
    snapshot.sources = {{"a", SourceStatus{.lastError = "offline"}}};
    snapshot.fetched = {{"a", {FetchKind::live}}};
    // The change and the pulse name an item "x" that the snapshot does not hold. They must come
    // through all the same: composing filters items, not events.
    snapshot.changes = {ItemChange{
        .itemID = "x", .kind = ChangeKind::started, .title = std::nullopt, .summary = std::nullopt}};
    snapshot.pulses = {ChangeDetector::Pulse{
        .itemID = "x", .kind = ChangeKind::started, .title = std::nullopt, .summary = std::nullopt}};

    const auto composed = FeedComposer::compose(snapshot, context(), {});

    EXPECT_TRUE(composed.items.empty());
    EXPECT_EQ(composed.date, noon);
    EXPECT_TRUE(composed.isPaused);
    EXPECT_EQ(composed.sources, snapshot.sources);
    EXPECT_EQ(composed.fetched, snapshot.fetched);
    EXPECT_EQ(composed.changes, snapshot.changes);
    EXPECT_EQ(composed.pulses, snapshot.pulses);
    EXPECT_TRUE(ids(composed).empty());
}

TEST(ComposedFeedTest, LoadedMeansSomeSourceSucceededWhateverTheErrors) {
    struct Row {
        const char* name;
        std::map<SourceID, SourceStatus> sources;
        bool loaded;
        std::optional<std::string> error;
    };
    // One success is enough to count as loaded, and an error elsewhere is still reported beside
    // it. With several errors the first in source order wins, so "down" of a comes before "slow"
    // of b. A status with neither success nor error counts as not loaded and gives no error.
    for (const Row& row : {
             Row{"no statuses", {}, false, std::nullopt},
             Row{"errors only", {{"a", {.lastError = "down"}}, {"b", {.lastError = "slow"}}}, false, "down"},
             Row{"one success", {{"a", {.lastError = "down"}}, {"b", {.lastSuccess = noon}}}, true, "down"},
             Row{"never fetched", {{"a", {}}}, false, std::nullopt},
         }) {
        SCOPED_TRACE(row.name);
        const ComposedFeed composed{.sources = row.sources};
        EXPECT_EQ(composed.hasLoaded(), row.loaded);
        EXPECT_EQ(composed.firstError(), row.error);
    }
}

} // namespace
} // namespace corvane
