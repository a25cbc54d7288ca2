/*
 * Checks how items of different concrete types behave behind one common interface. Match and Table
 * pass themselves as the parameter of ValueLiveItem, which lets a call made with any item reach
 * their typed changes and equality when the kinds agree, and gives no changes or inequality when
 * they do not. Further tests cover the values that items exchange: activities, identifiers and
 * changes.
 */
#include "engine/items/LiveItem.h"

#include <gtest/gtest.h>

#include <type_traits>

namespace corvane {
namespace {

// Two minimal item kinds that supply only the required parts of the contract.
struct Match : ValueLiveItem<Match> {
    std::string key;
    int runs = 0;

    Match(std::string key, int runs)
        : key(std::move(key))
        , runs(runs) {}

    std::string id() const override { return key; }
    SourceID source() const override { return "demo"; }
    ItemCategory category() const override { return "sports"; }
    Activity activity() const override { return Activity::live(); }
    SourceState sourceState() const override { return "sport.live"; }
    Instant updatedAt() const override { return Instant(0); }
    ItemText text(const FormatContext&) const override { return {}; }

    // Looks at the runs alone and does not compare keys, so pairing versions of the same item is
    // the caller's task. Equal runs give no change; 10 to 14 gives one major change.
    std::vector<ItemChange> changes(const Match& earlier) const {
        if (earlier.runs == runs)
            return {};
        return {ItemChange{.itemID = key, .kind = "cricket.boundary", .isMajor = true, .title = "FOUR"}};
    }
    bool operator==(const Match&) const = default;
};

struct Table : ValueLiveItem<Table> {
    std::string key;

    explicit Table(std::string key)
        : key(std::move(key)) {}

    std::string id() const override { return key; }
    SourceID source() const override { return "demo"; }
    ItemCategory category() const override { return "sports"; }
    Activity activity() const override { return Activity::reference(); }
    SourceState sourceState() const override { return "sport.standings"; }
    Instant updatedAt() const override { return Instant(0); }
    ItemText text(const FormatContext&) const override { return {}; }

    // Reports nothing even against another Table, so this kind contributes no changes of its own.
    std::vector<ItemChange> changes(const Table&) const { return {}; }
    bool operator==(const Table&) const = default;
};

TEST(LiveItem, DefaultsOfTheContract) {
    const Match match("m", 0);
    // Match overrides none of the methods called here, so the values come from its base classes.
    EXPECT_EQ(match.priority(), 0);
    EXPECT_TRUE(match.showsStatusDot());
    EXPECT_EQ(match.link(), std::nullopt);
    EXPECT_TRUE(match.tags().empty());
    EXPECT_FALSE(match.isKnownStale());
}

TEST(LiveItem, ChangesOnlyBetweenItemsOfOneKind) {
    // All three share one id, so a difference in the results can only come from type and value.
    const Match before("same", 10), after("same", 14);
    const Table table("same");
    EXPECT_EQ(after.changesSinceAny(before).size(), 1u);
    EXPECT_EQ(after.changesSinceAny(before)[0].kind, ChangeKind("cricket.boundary"));
    // Mixed kinds give an empty list rather than an error, and this is checked in both directions.
    EXPECT_TRUE(after.changesSinceAny(table).empty());
    EXPECT_TRUE(table.changesSinceAny(after).empty());
}

TEST(LiveItem, EqualityByKindAndValue) {
    const Match a("same", 10), b("same", 10), c("same", 11);
    const Table table("same");
    EXPECT_TRUE(a.isEqual(b));
    EXPECT_FALSE(a.isEqual(c));
    // The equal ids do not help: items of different kinds are unequal from either side.
    EXPECT_FALSE(a.isEqual(table));
    EXPECT_FALSE(table.isEqual(a));
}

TEST(Activity, ComparesCaseAndPayload) {
    EXPECT_EQ(Activity::live(), Activity::live());
    EXPECT_NE(Activity::finished(Instant(1)), Activity::finished(Instant(2)));
    EXPECT_NE(Activity::interrupted("Rain"), Activity::interrupted("Tea"));
    EXPECT_EQ(Activity::interrupted("Rain"), Activity::interrupted("Rain"));
    EXPECT_NE(Activity::live(), Activity::reference());
    // Both hold the instant 5, so the case itself must take part in the comparison.
    EXPECT_NE(Activity::scheduled(Instant(5)), Activity::finished(Instant(5)));
    EXPECT_EQ(std::hash<Activity>{}(Activity::scheduled(Instant(5))),
              std::hash<Activity>{}(Activity::scheduled(Instant(5))));
    const Activity scheduled = Activity::scheduled(Instant(9));
    // Asking for a case gives something that tests false when the activity holds another one, so
    // it is checked before the start is read.
    ASSERT_TRUE(scheduled.as<Activity::Scheduled>());
    EXPECT_EQ(scheduled.as<Activity::Scheduled>()->start, Instant(9));
    EXPECT_FALSE(scheduled.is<Activity::Live>());
}

TEST(Identifier, TextsWithDistinctTypes) {
    // These hold at compile time: passing one kind of identifier where another is expected does
    // not build.
    static_assert(!std::is_convertible_v<SourceState, ChangeKind>);
    static_assert(!std::is_convertible_v<SourceID, ItemCategory>);
    const SourceID literal = "apify";
    EXPECT_EQ(SourceID(std::string("apify")), literal);
    EXPECT_EQ(literal.description(), "apify");
    EXPECT_EQ(ChangeKind::started.rawValue, "started");
    EXPECT_EQ(ChangeKind::finished.rawValue, "finished");
    // The hash is that of the raw text, so identifiers of different types with equal text may
    // share a hash value.
    EXPECT_EQ(std::hash<SourceID>{}(literal), std::hash<std::string>{}("apify"));
}

TEST(Identifier, JSONIsABareString) {
    EXPECT_EQ(encodeJson(SourceState("sport.live")), R"("sport.live")");
    EXPECT_EQ(decodeJson<ChangeKind>(R"("")"), ChangeKind(""));
    EXPECT_EQ(decodeJson<SourceID>(R"("upstox")"), SourceID("upstox"));
    EXPECT_THROW(decodeJson<SourceID>("42"), DecodeError);
    // The object form is rejected as well; a plain JSON string is the one accepted shape among
    // those tried.
    EXPECT_THROW(decodeJson<SourceID>(R"({"rawValue":"x"})"), DecodeError);
}

TEST(ItemChange, ComparesAllFields) {
    const ItemChange a{"x", "football.goal", true, "GOAL", "IND 1-0"};
    ItemChange b = a;
    EXPECT_EQ(a, b);
    // Changes just the last field, which an equality limited to id and kind would overlook.
    b.summary = "IND 2-0";
    EXPECT_NE(a, b);
}

} // namespace
} // namespace corvane
