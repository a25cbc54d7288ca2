/*
 * Runs SportsSource against a fake provider that records its calls. A fetch plan selects which of
 * the live, upcoming and standings calls are made, one after another, and their results are joined
 * into one list of items in that order. The fixture supplies a filled provider for the fetch
 * tests, while the plain tests cover kinds, cost and the settings passed on from the provider.
 * Failures and held replies are set on the fake, and its list of operations then shows how far a
 * fetch got.
 */
#include "sports/providers/SportsSource.h"

#include "engine/http/SourceError.h"
#include "sports/items/SportEventItem.h"
#include "sports/items/StandingsItem.h"
#include "tests/support/AsyncTest.h"
#include "tests/support/FakeScoreProvider.h"

#include <gtest/gtest.h>

#include <future>
#include <memory>
#include <string>
#include <vector>

namespace corvane {
namespace {

using testing::FakeScoreProvider;
using testing::syncWait;
using Operation = FakeScoreProvider::Operation;

const ProviderCapabilities liveAndTables{ProviderCapabilities::live, ProviderCapabilities::standings};
const ProviderCapabilities everything{ProviderCapabilities::live, ProviderCapabilities::upcoming,
                                      ProviderCapabilities::standings, ProviderCapabilities::search};

// Fields left out keep their defaults, so two events built from the same arguments compare equal.
// The item test relies on this when it compares a fetched event with a new one.
SportEvent event(std::string id, EventStatus status) {
    return SportEvent{.id = std::move(id),
                      .sport = Sport::football,
                      .competition = "Premier League",
                      .status = std::move(status),
                      .source = "fake"};
}

Standings table(std::string id) {
    return Standings{
        .id = std::move(id), .sport = Sport::football, .title = "Premier League", .source = "fake"};
}

// Requests gives the number of requests per kind of fetch; a kind left out counts as one, as the
// cost test shows.
std::shared_ptr<FakeScoreProvider> provider(ProviderCapabilities capabilities,
                                            std::map<FetchKind, int64_t> requests = {}) {
    FakeScoreProvider::Settings settings;
    settings.capabilities = capabilities;
    settings.requests = std::move(requests);
    return std::make_shared<FakeScoreProvider>(std::move(settings));
}

// Keeps order and duplicates, so a comparison of ids also checks the sequence of items.
std::vector<std::string> ids(const std::vector<LiveItemPtr>& items) {
    std::vector<std::string> out;
    for (const auto& item : items)
        out.push_back(item->id());
    return out;
}

// A provider serving everything, with two live events, one coming and two tables.
class SportsSourceFetch : public ::testing::Test {
protected:
    // Ids are stored out of alphabetical order, "live-2" before "live-1" and "table-b" before
    // "table-a", so a source that sorted its items would be noticed.
    void SetUp() override {
        m_provider->setLive(
            {event("live-2", EventStatus::live()), event("live-1", EventStatus::break_("HT"))});
        m_provider->setUpcoming({event("next", EventStatus::scheduled(Instant(1)))});
        m_provider->setStandings({table("table-b"), table("table-a")});
    }

    // Blocks until the coroutine has ended and lets its exception through to the test.
    std::vector<LiveItemPtr> fetch(FetchPlan plan) { return syncWait(m_source.fetch(plan)); }

    const std::vector<Follow> m_follows{
        Follow("football.arsenal", Sport::football, Follow::Kind::team, "Arsenal", true, {"ARS"}),
        Follow::all(Sport::cricket)};
    std::shared_ptr<FakeScoreProvider> m_provider = provider(everything);
    // Must stay after the provider and the follows: members are initialised in declaration order,
    // and the source takes both. SetUp can fill the provider later because the source shares the
    // same object.
    SportsSource m_source{m_provider, m_follows};
};

TEST_F(SportsSourceFetch, LiveThenUpcomingThenTablesInTheProvidersOrder) {
    const std::vector<LiveItemPtr> items = fetch(FetchPlan::everything());
    EXPECT_EQ(ids(items), (std::vector<std::string>{"live-2", "live-1", "next", "table-b", "table-a"}));
    EXPECT_EQ(
        m_provider->operations(),
        (std::vector<Operation>{Operation::fetchLive, Operation::fetchUpcoming, Operation::fetchStandings}));
    // Events and tables arrive as their items, unchanged.
    ASSERT_NE(dynamic_cast<const SportEventItem*>(items[1].get()), nullptr);
    // The pointer cast has already stopped the test if the type is wrong; this reference cast
    // would throw std::bad_cast instead.
    EXPECT_EQ(dynamic_cast<const SportEventItem&>(*items[1]).event(),
              event("live-1", EventStatus::break_("HT")));
    // A break in the event becomes an interrupted activity with the same reason text.
    EXPECT_EQ(items[1]->activity(), Activity::interrupted("HT"));
    ASSERT_NE(dynamic_cast<const StandingsItem*>(items[4].get()), nullptr);
    EXPECT_EQ(dynamic_cast<const StandingsItem&>(*items[4]).standings(), table("table-a"));
    // Every call gets the follow list as given.
    for (const auto& call : m_provider->calls())
        EXPECT_EQ(call.follows, m_follows);
}

TEST_F(SportsSourceFetch, OnlyThePlansKinds) {
    struct Row {
        const char* name;
        FetchPlan plan;
        std::vector<std::string> ids;
        std::vector<Operation> operations;
    };
    const Row rows[] = {
        {"live", FetchPlan{.live = true}, {"live-2", "live-1"}, {Operation::fetchLive}},
        {"upcoming", FetchPlan{.upcoming = true}, {"next"}, {Operation::fetchUpcoming}},
        {"reference", FetchPlan{.reference = true}, {"table-b", "table-a"}, {Operation::fetchStandings}},
        {"live and reference",
         FetchPlan{.live = true, .reference = true},
         {"live-2", "live-1", "table-b", "table-a"},
         {Operation::fetchLive, Operation::fetchStandings}},
        {"nothing", FetchPlan(), {}, {}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Each row gets a new fake, because recorded operations add up over fetches and would mix
        // the rows.
        auto fake = provider(everything);
        fake->setLive({event("live-2", EventStatus::live()), event("live-1", EventStatus::live())});
        fake->setUpcoming({event("next", EventStatus::scheduled(Instant(1)))});
        fake->setStandings({table("table-b"), table("table-a")});
        // An empty follow list does not hold back any call; the plan and the capabilities decide.
        const SportsSource source(fake, {});
        EXPECT_EQ(ids(syncWait(source.fetch(row.plan))), row.ids);
        EXPECT_EQ(fake->operations(), row.operations);
    }
}

TEST_F(SportsSourceFetch, NothingIsFiltered) {
    // The follows name Arsenal, yet the provider decides what matches.
    m_provider->setLive({event("cricket-match", EventStatus::live())});
    EXPECT_EQ(ids(fetch(FetchPlan{.live = true})), std::vector<std::string>{"cricket-match"});
}

TEST_F(SportsSourceFetch, TheFirstFailureFailsTheFetchAndStopsIt) {
    // The live call succeeds before this error, yet its two items are not returned: the caller
    // gets the exception and no partial list.
    m_provider->setError(Operation::fetchUpcoming, std::make_exception_ptr(SourceError::http(503)));
    try {
        fetch(FetchPlan::everything());
        FAIL() << "the fetch should have failed";
    } catch (const SourceError& error) {
        EXPECT_EQ(error, SourceError::http(503));
    }
    // The absence of fetchStandings shows that the fetch stopped at the failure.
    EXPECT_EQ(m_provider->operations(),
              (std::vector<Operation>{Operation::fetchLive, Operation::fetchUpcoming}));

    // A failing first call makes no further call at all.
    auto failing = provider(everything);
    // An exception that is not a SourceError comes through with its type intact as well.
    failing->setError(Operation::fetchLive, std::make_exception_ptr(std::runtime_error("boom")));
    const SportsSource source(failing, {});
    EXPECT_THROW(syncWait(source.fetch(FetchPlan::everything())), std::runtime_error);
    EXPECT_EQ(failing->operations(), std::vector<Operation>{Operation::fetchLive});

    // A failing operation the plan leaves out does not matter.
    EXPECT_EQ(ids(fetch(FetchPlan{.live = true, .reference = true})),
              (std::vector<std::string>{"live-2", "live-1", "table-b", "table-a"}));
}

TEST_F(SportsSourceFetch, CallsAreMadeOneAfterAnother) {
    // The gate holds the provider's replies until the test opens it, which makes the moment
    // between two calls observable.
    auto gate = std::make_shared<testing::ReplyGate>();
    m_provider->holdCalls(gate);
    // Runs on the shared pool and hands back a future, because waiting for the result here would
    // block the one thread that opens the gate.
    auto done = asio::co_spawn(sharedPool(), m_source.fetch(FetchPlan::everything()), asio::use_future);
    // The operations list proves nothing until a call has reached the gate, so the test waits for
    // the first one before looking.
    ASSERT_TRUE(gate->waitForWaiting(1));
    // The live call is held; the next must not have started beside it.
    EXPECT_EQ(m_provider->operations(), std::vector<Operation>{Operation::fetchLive});
    // One waiting call means that no second one has arrived alongside it.
    EXPECT_EQ(gate->waiting(), 1u);
    gate->open();
    // The wait has a limit, so a fetch that never ends fails the test instead of hanging it. Only
    // a ready future is passed to get().
    ASSERT_EQ(done.wait_for(std::chrono::seconds(30)), std::future_status::ready);
    // Two live events, one upcoming event and two tables make five.
    EXPECT_EQ(done.get().size(), 5u);
    EXPECT_EQ(
        m_provider->operations(),
        (std::vector<Operation>{Operation::fetchLive, Operation::fetchUpcoming, Operation::fetchStandings}));
}

TEST(SportsSource, KindsFollowTheCapabilities) {
    using K = FetchKind;
    using C = ProviderCapabilities;
    struct Row {
        const char* name;
        ProviderCapabilities capabilities;
        std::set<FetchKind> kinds;
    };
    // The standings capability appears as the reference kind. Search has no kind of fetch, so a
    // provider that offers nothing else has an empty set.
    const Row rows[] = {
        {"everything", everything, {K::live, K::upcoming, K::reference}},
        {"live and standings", liveAndTables, {K::live, K::reference}},
        {"upcoming only", C::upcoming, {K::upcoming}},
        {"search adds no kind", C::search, {}},
        {"nothing", C{}, {}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(SportsSource(provider(row.capabilities), {}).kinds(), row.kinds);
    }
}

TEST(SportsSource, CostSumsTheProvidersRequestsOfServedKinds) {
    // Only reference is given a number, so live counts as 1 and a plan for both costs 1 + 2 = 3.
    const auto fake = provider(liveAndTables, {{FetchKind::reference, 2}});
    const SportsSource source(fake, {});
    EXPECT_EQ(source.cost(FetchPlan{.live = true, .reference = true}), 3);
    // The plan also asks for upcoming, which this provider does not serve, so it adds nothing and
    // the cost stays 3.
    EXPECT_EQ(source.cost(FetchPlan::everything()), 3);
    EXPECT_EQ(source.cost(FetchPlan{.reference = true}), 2);
    // Nothing in this plan is served, so the sum is 0 and the result is raised to the minimum of
    // 1. The empty plan ends at the same minimum.
    EXPECT_EQ(source.cost(FetchPlan{.upcoming = true}), 1);
    EXPECT_EQ(source.cost(FetchPlan()), 1);
    // With all three kinds served and no numbers given, the cost is 1 + 1 + 1.
    EXPECT_EQ(SportsSource(provider(everything), {}).cost(FetchPlan::everything()), 3);

    // A plan for what the provider does not serve still costs 1 and fetches nothing.
    EXPECT_TRUE(syncWait(source.fetch(FetchPlan{.upcoming = true})).empty());
    // The list is still empty after the cost checks too, so working out a cost makes no fetch
    // call.
    EXPECT_TRUE(fake->calls().empty());
}

TEST(SportsSource, PassesTheProvidersSettingsThrough) {
    FakeScoreProvider::Settings settings;
    settings.id = "jolpica";
    settings.rateLimit = RateLimit{.perHour = 200};
    settings.attribution = Attribution{"Data: Example", Url::parse("https://example.com")};
    // A policy set by the provider replaces the shared sports policy, which the plain source below
    // falls back on.
    PollPolicy own = PollPolicy::constant(30);
    settings.pollPolicy = own;
    // The source takes its id from the provider; the third argument only names the source it
    // stands by for.
    const SportsSource custom(std::make_shared<FakeScoreProvider>(settings), {}, SourceID("apify"));
    EXPECT_EQ(custom.id(), SourceID("jolpica"));
    EXPECT_EQ(custom.rateLimit(), (RateLimit{.perHour = 200}));
    EXPECT_EQ(custom.attribution(), settings.attribution);
    EXPECT_EQ(custom.pollPolicy(), own);
    EXPECT_EQ(custom.standbyFor(), SourceID("apify"));

    const SportsSource plain(std::make_shared<FakeScoreProvider>(), {});
    EXPECT_EQ(plain.pollPolicy(), sportsPollPolicy());
    EXPECT_EQ(plain.attribution(), std::nullopt);
    EXPECT_EQ(plain.standbyFor(), std::nullopt);

    // Copies share the one provider.
    const SportsSource copy = custom;
    // Shared pointers compare by address, so this shows one provider object and not two equal
    // ones.
    EXPECT_EQ(copy.provider(), custom.provider());

    // A missing provider is refused on construction, so no source exists without one.
    EXPECT_THROW(SportsSource(nullptr, {}), std::invalid_argument);
}

} // namespace
} // namespace corvane
