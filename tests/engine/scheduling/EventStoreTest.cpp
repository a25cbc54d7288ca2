/*
 * Exercises a store that keeps, for a source and fetch kind, the items of the latest fetch and the
 * time it was made. replace() writes under the kinds a fetch named, and items() reads back in the
 * source order it is given, asks a predicate about the stored kinds and merges items with the same
 * id. The helpers build items of differing activity, and shown() flattens a result to strings so
 * that order and content are compared together.
 */
#include "engine/scheduling/EventStore.h"

#include "tests/support/TestItem.h"

#include <gtest/gtest.h>

#include <utility>

namespace corvane {
namespace {

using testing::TestItem;

const Instant t0(700000000);

LiveItemPtr item(const std::string& id, Activity activity, std::string line = {}) {
    return TestItem::make({.id = id, .activity = std::move(activity), .line = std::move(line)});
}

LiveItemPtr live(const std::string& id, std::string line = {}) {
    return item(id, Activity::live(), std::move(line));
}
// Starts an hour after t0, so it is an upcoming item by its own activity; the tests check when
// that decides where it is filed and when it does not.
LiveItemPtr fixture(const std::string& id, std::string line = {}) {
    return item(id, Activity::scheduled(t0 + 3600), std::move(line));
}
LiveItemPtr table(const std::string& id) {
    return item(id, Activity::reference());
}

// Each shown item as "id" or "id:line" when it has a line of its own.
std::vector<std::string> shown(const std::vector<LiveItemPtr>& items) {
    std::vector<std::string> out;
    for (const auto& i : items) {
        // The cast is unchecked and holds because the items in these tests all come from
        // TestItem::make.
        const auto& fields = static_cast<const TestItem&>(*i).fields();
        out.push_back(fields.line.empty() ? fields.id : fields.id + ":" + fields.line);
    }
    return out;
}

const EventStore::Showing everything = [](const SourceID&, FetchKind) {
    return true;
};

TEST(EventStore, AFetchReplacesOnlyTheKindsItNamed) {
    EventStore store;
    store.replace("apify", {FetchKind::live, FetchKind::upcoming, FetchKind::reference},
                  {live("l1"), fixture("f1"), table("t1")}, t0);
    // Everything files under live here: upcoming becomes empty, reference stays.
    store.replace("apify", {FetchKind::live, FetchKind::upcoming}, {live("l2")}, t0 + 60);

    // Both named kinds take the new time, even upcoming, for which nothing came back. That is why
    // f1 disappears along with l1, while t1 keeps its place and its old time.
    EXPECT_EQ(store.fetchedAt("apify", FetchKind::live), t0 + 60);
    EXPECT_EQ(store.fetchedAt("apify", FetchKind::upcoming), t0 + 60);
    EXPECT_EQ(store.fetchedAt("apify", FetchKind::reference), t0);
    EXPECT_EQ(shown(store.items({"apify"}, everything)), (std::vector<std::string>{"l2", "t1"}));
}

TEST(EventStore, ItemsFileUnderTheFetchedKinds) {
    EventStore store;
    // A live-only fetch that also returned a fixture and a table keeps them as live items.
    store.replace("demo", {FetchKind::live}, {table("t"), fixture("f"), live("l")}, t0);
    EXPECT_EQ(store.fetchedAt("demo", FetchKind::upcoming), std::nullopt);
    // The predicate notes its calls: three items under one kind give one entry, and kinds without
    // a fetch are not asked about.
    std::vector<FetchKind> asked;
    const auto items = store.items({"demo"}, [&](const SourceID&, FetchKind kind) {
        asked.push_back(kind);
        return true;
    });
    EXPECT_EQ(shown(items), (std::vector<std::string>{"t", "f", "l"}));
    EXPECT_EQ(asked, std::vector{FetchKind::live}); // once per stored kind
}

TEST(EventStore, AnEmptyFetchStillRecordsItsTime) {
    EventStore store;
    // Fetched with no result differs from never fetched: the first has a time, the second gives
    // nullopt.
    store.replace("openf1", {FetchKind::live, FetchKind::reference}, {}, t0);
    EXPECT_EQ(store.fetchedAt("openf1", FetchKind::live), t0);
    EXPECT_EQ(store.fetchedAt("openf1", FetchKind::reference), t0);
    EXPECT_EQ(store.fetchedAt("openf1", FetchKind::upcoming), std::nullopt);
    EXPECT_EQ(store.fetchedAt("jolpica", FetchKind::live), std::nullopt);
    EXPECT_TRUE(store.items({"openf1"}, everything).empty());
}

TEST(EventStore, ADuplicateIdKeepsItsFirstPlaceAndItsFreshestContent) {
    EventStore store;
    // x is first met in second place under live, then again under upcoming from a fetch 300 s
    // later. It stays between a and b but shows the later fetch's line.
    store.replace("apify", {FetchKind::live}, {live("a"), live("x", "live@10:00"), live("b")}, t0);
    store.replace("apify", {FetchKind::upcoming}, {fixture("x", "upcoming@10:05"), fixture("c")}, t0 + 300);
    EXPECT_EQ(shown(store.items({"apify"}, everything)),
              (std::vector<std::string>{"a", "x:upcoming@10:05", "b", "c"}));

    // The older copy later in the order never replaces a fresher one.
    store.replace("demo", {FetchKind::live}, {live("x", "demo@09:00")}, t0 - 3600);
    EXPECT_EQ(shown(store.items({"apify", "demo"}, everything)),
              (std::vector<std::string>{"a", "x:upcoming@10:05", "b", "c"}));
}

TEST(EventStore, OnEqualTimesTheFirstSourceInTheOrderWins) {
    EventStore store;
    // With equal fetch times a later copy does not displace the one already met, so swapping the
    // sources passed to items() swaps the winner. y has one copy and shows either way.
    store.replace("apify", {FetchKind::live}, {live("x", "apify")}, t0);
    store.replace("demo", {FetchKind::live}, {live("x", "demo"), live("y")}, t0);
    EXPECT_EQ(shown(store.items({"apify", "demo"}, everything)), (std::vector<std::string>{"x:apify", "y"}));
    EXPECT_EQ(shown(store.items({"demo", "apify"}, everything)), (std::vector<std::string>{"x:demo", "y"}));
}

TEST(EventStore, TheOrderAndTheShowingTestDecideWhatIsShown) {
    EventStore store;
    store.replace("apify", {FetchKind::live, FetchKind::upcoming, FetchKind::reference},
                  {live("l"), fixture("f"), table("t")}, t0);
    store.replace("demo", {FetchKind::live}, {live("d")}, t0);
    // This source passes no predicate at all: it is left out because the order given to items()
    // does not name it.
    store.replace("hidden", {FetchKind::live}, {live("h")}, t0);

    const auto noApifyLive = [](const SourceID& source, FetchKind kind) {
        return !(source == SourceID("apify") && kind == FetchKind::live);
    };
    EXPECT_EQ(shown(store.items({"demo", "apify"}, noApifyLive)), (std::vector<std::string>{"d", "f", "t"}));
    // A source named twice adds nothing the second time.
    EXPECT_EQ(shown(store.items({"demo", "demo", "unknown"}, everything)), std::vector<std::string>{"d"});
}

TEST(EventStore, RemoveAndKeepOnlyForgetSources) {
    EventStore store;
    for (const char* source : {"a", "b", "c"})
        store.replace(source, {FetchKind::live}, {live(std::string("item-") + source)}, t0);
    store.remove("b");
    // Removing a source that was not stored has no effect, and naming z in keepOnly below does not
    // create it.
    store.remove("never-stored");
    EXPECT_EQ(store.fetchedAt("b", FetchKind::live), std::nullopt);
    store.keepOnly({"c", "z"});
    // Forgetting a source drops its fetch times as well as its items, so it looks never fetched.
    EXPECT_EQ(store.fetchedAt("a", FetchKind::live), std::nullopt);
    EXPECT_EQ(shown(store.items({"a", "b", "c"}, everything)), std::vector<std::string>{"item-c"});
}

} // namespace
} // namespace corvane
