/*
 * Runs ApifyProvider against a scripted transport and a clock moved by hand, and counts the
 * requests it makes. One download serves live events, upcoming events, standings and status, and
 * its outcome, good or bad, is reused for 120 seconds, so nearly every test ends on a request
 * count. Scripted replies have to be in place before the fetch that consumes them. The concurrent
 * tests hold a reply at a gate and wait for signs of progress, so they do not depend on sleeping.
 */
#include "sports/providers/apify/ApifyProvider.h"

#include "BuildSettings.h"
#include "engine/http/SourceError.h"
#include "sports/providers/ProviderIdentity.h"
#include "sports/providers/SportsSource.h"
#include "sports/providers/apify/ApifyPollPolicy.h"
#include "tests/sports/providers/apify/SnapshotFixtures.h"
#include "tests/support/AsyncTest.h"
#include "tests/support/CountingClock.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ReplyGate.h"
#include "tests/support/ScriptedTransport.h"

#include <asio/bind_cancellation_slot.hpp>
#include <asio/cancellation_signal.hpp>
#include <asio/use_future.hpp>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

namespace corvane {
namespace {

using testing::CountingClock;
using testing::ReplyGate;
using testing::ScriptedTransport;
using testing::syncWait;
using Reply = ScriptedTransport::Reply;

// The first address is the one tried first and the second is the fallback. The tests script
// replies by the host part, "scores.example" or "store.example".
constexpr const char* hostAddress = "https://scores.example/scores/latest.json";
constexpr const char* storeAddress = "https://store.example/v2/key-value-stores/STORE/records/LATEST";

// Works for whatever range has elements with an id, so events, tables and the feeds of a status
// share it. The order is kept and thus checked as well.
std::vector<std::string> ids(const auto& values) {
    std::vector<std::string> out;
    for (const auto& value : values)
        out.push_back(value.id);
    return out;
}

class ApifyProviderTest : public ::testing::Test {
protected:
    // The provider takes hold of the transport and clock that are current at this moment. A test
    // that replaces either member has to call this again, or the provider goes on using the old
    // one.
    std::shared_ptr<ApifyProvider> makeProvider() {
        return std::make_shared<ApifyProvider>(
            transport, [clock = clock] { return clock->now(); },
            std::vector<Url>{*Url::parse(hostAddress), *Url::parse(storeAddress)});
    }

    // Blocks until the fetch has ended and passes on its exception. Without arguments there are no
    // follows, which selects everything.
    std::vector<SportEvent> live(std::vector<Follow> follows = {}) {
        return syncWait(provider->fetchLive(std::move(follows)));
    }

    // The SourceError a live fetch fails with.
    SourceError liveFailure(std::vector<Follow> follows = {}) {
        // ADD_FAILURE is used below because FAIL returns without a value and does not compile in a
        // function that has a result. The error returned after it is there to satisfy the
        // signature.
        try {
            live(std::move(follows));
        } catch (const SourceError& error) {
            return error;
        }
        ADD_FAILURE() << "fetched";
        return SourceError::malformed("fetched");
    }

    // Lists the requests in the order they went out, so a comparison checks the order of the
    // addresses too.
    std::vector<std::string> requestedURLs() const {
        std::vector<std::string> out;
        for (const auto& request : transport->requests())
            out.push_back(request.url.string());
        return out;
    }

    testing::LogCapture log; // keeps the fixture's dropped-items line off stderr
    std::shared_ptr<ScriptedTransport> transport = std::make_shared<ScriptedTransport>();
    // Starts 30 seconds after the snapshot was written, so its age makes nothing stale until a
    // test moves the clock on.
    std::shared_ptr<CountingClock> clock = std::make_shared<CountingClock>(testing::fixtureWritten() + 30);
    // Declared last because members are initialised in order and makeProvider reads the transport
    // and the clock above.
    std::shared_ptr<ApifyProvider> provider = makeProvider();
};

TEST(ApifyProviderAddresses, TheMakersHostComesFirstWhenTheBuildNamesOne) {
    EXPECT_EQ(ApifyProvider::snapshotURLs("", "https://api.store.example", "Qm7rTzLx2VbNe8KsY"),
              std::vector<Url>{*Url::parse(
                  "https://api.store.example/v2/key-value-stores/Qm7rTzLx2VbNe8KsY/records/LATEST")});
    // Both bases end in a slash here and the one above does not. The addresses come out with a
    // single slash either way.
    EXPECT_EQ(
        ApifyProvider::snapshotURLs("https://scores.example/", "http://127.0.0.1:8080/", "abc"),
        (std::vector<Url>{*Url::parse("https://scores.example/scores/latest.json"),
                          *Url::parse("http://127.0.0.1:8080/v2/key-value-stores/abc/records/LATEST")}));
    // A store id never reaches outside its own segment of the path.
    EXPECT_EQ(ApifyProvider::snapshotURLs("", "https://api.store.example", "../x?y").at(0).string(),
              "https://api.store.example/v2/key-value-stores/..%2Fx%3Fy/records/LATEST");
    // A base that makes no address leaves none, and the download then says so.
    EXPECT_TRUE(ApifyProvider::snapshotURLs("", "", "abc").empty());

    const auto& built = ApifyProvider::snapshotURLs();
    ASSERT_FALSE(built.empty());
    // The expected number depends on the build settings: two addresses when a host base is set,
    // otherwise the store alone. The store comes last in both cases, which is why back is used
    // below.
    EXPECT_EQ(built.size(), std::string_view(build::snapshotHostBase).empty() ? 1u : 2u);
    EXPECT_EQ(built.back().path(),
              "/v2/key-value-stores/" + std::string(build::snapshotStoreID) + "/records/LATEST");
}

TEST_F(ApifyProviderTest, PresentsTheSnapshotIdentity) {
    // Compares addresses, so it must be the one shared identity and not an equal copy of it.
    EXPECT_EQ(&provider->identity(), &ProviderIdentity::apify());
    EXPECT_EQ(provider->identity().sports, (std::set<Sport>{Sport::cricket, Sport::tennis, Sport::football}));
    EXPECT_EQ(provider->identity().capabilities.rawValue, 7);
    EXPECT_EQ(provider->identity().rateLimit, RateLimit::unlimited());
    EXPECT_EQ(provider->identity().attribution, (Attribution{"Scores: BBC Sport, ESPN", std::nullopt}));
    EXPECT_EQ(provider->pollPolicy(), apifyPollPolicy());
    // Each kind claims one request when asked about alone, although in practice a whole pass
    // shares one download.
    for (FetchKind kind : {FetchKind::live, FetchKind::upcoming, FetchKind::reference})
        EXPECT_EQ(provider->requests(kind), 1);
    EXPECT_EQ(SportsSource(provider, {}).kinds(),
              (std::set<FetchKind>{FetchKind::live, FetchKind::upcoming, FetchKind::reference}));
    // The search gives an empty answer without touching the network, as the count of zero
    // confirms.
    EXPECT_TRUE(syncWait(provider->searchEntities("arsenal")).empty());
    EXPECT_EQ(transport->requestCount(), 0u);
}

TEST_F(ApifyProviderTest, WithoutFollowsEveryEventAndTableComesBackSplitByStatus) {
    transport->always("scores.example", Reply::ok(testing::fixtureSnapshot()));
    // Before a first download there is no status, and asking for it does not start one: the list
    // of requests further down holds the single fetch.
    EXPECT_EQ(syncWait(provider->status()), std::nullopt);

    // The live fetch also returns the finished football match, and the upcoming fetch returns the
    // remaining two, so the five events of the fixture are split without loss or overlap.
    EXPECT_EQ(ids(live()),
              (std::vector<std::string>{"cricket.ind-aus", "tennis.swiatek-gauff", "football.ars-che"}));
    EXPECT_EQ(ids(syncWait(provider->fetchUpcoming({}))),
              (std::vector<std::string>{"tennis.sinner-alcaraz", "football.liv-mci"}));
    EXPECT_EQ(ids(syncWait(provider->fetchStandings({}))),
              (std::vector<std::string>{"football.premier-league", "cricket.wtc"}));
    EXPECT_EQ(requestedURLs(), std::vector<std::string>{hostAddress});

    const auto status = syncWait(provider->status());
    ASSERT_TRUE(status);
    EXPECT_EQ(status->generatedAt, testing::fixtureWritten());
    EXPECT_EQ(status->sources.size(), 5u);
}

TEST_F(ApifyProviderTest, OnePassOfTheSourceCostsOneDownload) {
    transport->always("scores.example", Reply::ok(testing::fixtureSnapshot()));
    const SportsSource source(provider, {});
    // Five events and two tables make seven items, gathered from one download.
    EXPECT_EQ(syncWait(source.fetch(FetchPlan::everything())).size(), 7u);
    EXPECT_EQ(transport->requestCount(), 1u);
}

TEST_F(ApifyProviderTest, ASnapshotIsReusedUntil120SecondsAfterTheCallThatFetchedIt) {
    // The age is counted from the call that fetched the snapshot. It is reused at 119 seconds and
    // fetched again at 121. With the clock set back the age is negative and says nothing, so the
    // snapshot is fetched again.
    struct Row {
        const char* name;
        double later;
        size_t requests;
    };
    const Row rows[] = {
        {"119 s later", 119, 1},
        {"121 s later", 121, 2},
        {"the clock set back", -5, 2},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // A new transport starts the request count at zero, and a new provider starts without a
        // snapshot. The clock is not reset and runs on from row to row, which does no harm because
        // each first call downloads anew.
        transport = std::make_shared<ScriptedTransport>();
        transport->always("scores.example", Reply::ok(testing::fixtureSnapshot()));
        provider = makeProvider();
        live();
        clock->advance(row.later);
        EXPECT_EQ(live().size(), 3u);
        EXPECT_EQ(transport->requestCount(), row.requests);
    }
}

TEST_F(ApifyProviderTest, TheFirstAddressThatGivesAReadableSnapshotWins) {
    // The two replies are for one use each. The 404 of the first address sends the fetch on to the
    // second within the same call.
    transport->enqueue("scores.example", Reply::withStatus(404, "Not Found"));
    transport->enqueue("store.example", Reply::ok(testing::fixtureSnapshot()));
    EXPECT_EQ(live().size(), 3u);
    EXPECT_EQ(requestedURLs(), (std::vector<std::string>{hostAddress, storeAddress}));
    EXPECT_EQ(transport->request(0).method, "GET");
    EXPECT_TRUE(transport->request(0).headers.fields().empty()); // a plain GET, nothing of our own
}

TEST_F(ApifyProviderTest, WhenEveryAddressFailsTheLastOnesErrorIsThrown) {
    // The expected error is that of the second address in each row, even where the first one's
    // would tell more, as with the unreadable version before a network failure.
    struct Row {
        const char* name;
        Reply host;
        Reply store;
        SourceError expected;
    };
    const Row rows[] = {
        {"version 2, then no network", Reply::ok(R"({"schemaVersion":2})"),
         Reply::failure(TransportError("Could not resolve host (store.example)")),
         SourceError::network("Could not resolve host (store.example)")},
        {"no network, then version 2", Reply::failure(TransportError("Timeout was reached")),
         Reply::ok(R"({"schemaVersion":2})"),
         SourceError::malformed("scores snapshot is schema version 2; this Lumaro reads version 1")},
        {"unauthorized, then a broken document", Reply::withStatus(403), Reply::ok(R"({"schemaVersion":1})"),
         SourceError::malformed("missing generatedAt at ")},
        {"rate limited, then a server error", Reply::withStatus(429), Reply::withStatus(503),
         SourceError::http(503)},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        transport = std::make_shared<ScriptedTransport>();
        transport->enqueue("scores.example", row.host);
        transport->enqueue("store.example", row.store);
        provider = makeProvider();
        EXPECT_EQ(liveFailure(), row.expected);
        // Two requests show that no kind of failure at the first address, be it a refusal or a
        // rate limit, stops the second from being tried.
        EXPECT_EQ(transport->requestCount(), 2u);
    }
}

TEST_F(ApifyProviderTest, WithoutAnyAddressTheFetchSaysSo) {
    provider = std::make_shared<ApifyProvider>(
        transport, [clock = clock] { return clock->now(); }, std::vector<Url>{});
    // With nothing to try there is no last error to pass on, so the provider has to supply one of
    // its own.
    EXPECT_EQ(liveFailure(), SourceError::malformed("no snapshot address"));
}

TEST_F(ApifyProviderTest, AFailureIsReplayedFor120SecondsWithoutARequest) {
    transport->enqueue("scores.example", Reply::withStatus(500));
    transport->enqueue("store.example", Reply::withStatus(502));
    EXPECT_EQ(liveFailure(), SourceError::http(502));
    EXPECT_EQ(transport->requestCount(), 2u);

    // Sixty seconds on, the failure is still inside its 120 seconds. It is replayed for standings
    // as well as live events, so one failed download holds back each kind of fetch.
    clock->advance(60);
    EXPECT_EQ(liveFailure(), SourceError::http(502));
    EXPECT_THROW(syncWait(provider->fetchStandings({})), SourceError);
    EXPECT_EQ(transport->requestCount(), 2u);
    // A stored failure does not make the status throw; with no snapshot yet downloaded it is
    // simply absent.
    EXPECT_EQ(syncWait(provider->status()), std::nullopt);

    clock->advance(70); // 130 s after the failed call began
    // The reply is added only now, when a new request is due. The count then rises from 2 to 3 and
    // not to 4, because the first address succeeds and the second is not asked.
    transport->enqueue("scores.example", Reply::ok(testing::fixtureSnapshot()));
    EXPECT_EQ(live().size(), 3u);
    EXPECT_EQ(transport->requestCount(), 3u);
    EXPECT_TRUE(syncWait(provider->status()));
}

TEST_F(ApifyProviderTest, AClockSetBackEndsTheReplayOfAFailure) {
    transport->enqueue("scores.example", Reply::withStatus(500));
    transport->enqueue("store.example", Reply::withStatus(502));
    EXPECT_EQ(liveFailure(), SourceError::http(502));

    // Nothing tells how old the failure really is now: ask again.
    clock->advance(-10);
    transport->enqueue("scores.example", Reply::ok(testing::fixtureSnapshot()));
    EXPECT_EQ(live().size(), 3u);
    // The new attempt starts over at the first address and does not resume with the one that
    // failed last.
    EXPECT_EQ(requestedURLs(), (std::vector<std::string>{hostAddress, storeAddress, hostAddress}));
}

TEST_F(ApifyProviderTest, AFailureAfterTheReuseEndsKeepsTheLastSnapshotForTheStatus) {
    transport->enqueue("scores.example", Reply::ok(testing::fixtureSnapshot()));
    live();
    // Past the 120 seconds of reuse, so the next fetch has to download. The old snapshot is not
    // handed out in place of the failure that follows.
    clock->advance(150);
    transport->enqueue("scores.example", Reply::withStatus(500));
    transport->enqueue("store.example", Reply::withStatus(500));
    EXPECT_EQ(liveFailure(), SourceError::http(500));
    // The old snapshot is past its reuse, so the failure is replayed; status still
    // answers from the last snapshot that did download.
    clock->advance(30);
    EXPECT_EQ(liveFailure(), SourceError::http(500));
    // One request for the good snapshot and two for the failed attempt make three; the replay adds
    // none.
    EXPECT_EQ(transport->requestCount(), 3u);
    EXPECT_TRUE(syncWait(provider->status()));
}

TEST_F(ApifyProviderTest, OverlappingCallsShareOneDownload) {
    // Sharing must hold for both outcomes: the second caller gets the snapshot or the very error
    // that the first one's download ends with.
    struct Row {
        const char* name;
        bool succeeds;
    };
    for (const Row row : {Row{"a snapshot", true}, Row{"a failure", false}}) {
        SCOPED_TRACE(row.name);
        transport = std::make_shared<ScriptedTransport>();
        clock = std::make_shared<CountingClock>(testing::fixtureWritten() + 30);
        provider = makeProvider();
        // The gate holds back the first reply and so keeps the download in flight for as long as
        // the test needs.
        auto gate = std::make_shared<ReplyGate>();
        transport->enqueue(
            "scores.example",
            (row.succeeds ? Reply::ok(testing::fixtureSnapshot()) : Reply::withStatus(503)).heldBy(gate));
        // Used in the failing row alone, where the 503 sends the download on to this address. In
        // the other row it stays in the queue.
        transport->enqueue("store.example", Reply::withStatus(504));

        auto first = asio::co_spawn(sharedPool(), provider->fetchLive({}), asio::use_future);
        // Waits until the request is held at the gate. Without this the second call could get in
        // first and start the download itself.
        ASSERT_TRUE(gate->waitForWaiting(1));
        // Long past any reuse: only the download in flight can answer the second call.
        clock->advance(600);
        // The count is taken before the second call starts; read afterwards, it might already
        // include that call's read, and the wait below would look for one that never comes.
        const int reads = clock->reads();
        auto second = asio::co_spawn(sharedPool(), provider->fetchStandings({}), asio::use_future);
        // Reading the clock is the sign that the second call is under way. The gate is opened only
        // after it, so that the call meets the download and not its stored outcome.
        ASSERT_TRUE(clock->waitForReads(reads + 1));
        gate->open();

        if (row.succeeds) {
            EXPECT_EQ(first.get().size(), 3u);
            EXPECT_EQ(second.get().size(), 2u);
            EXPECT_EQ(transport->requestCount(), 1u);
        } else {
            EXPECT_THROW(first.get(), SourceError);
            try {
                second.get();
                ADD_FAILURE() << "fetched";
            } catch (const SourceError& error) {
                // 504 is the error of the last address tried. Two requests in total mean that each
                // address was asked once for both callers together.
                EXPECT_EQ(error, SourceError::http(504));
            }
            EXPECT_EQ(transport->requestCount(), 2u);
        }
    }
}

TEST_F(ApifyProviderTest, ACancelledCallerLeavesTheDownloadToTheOthers) {
    auto gate = std::make_shared<ReplyGate>();
    transport->enqueue("scores.example", Reply::ok(testing::fixtureSnapshot()).heldBy(gate));

    asio::cancellation_signal signal;
    // The slot ties the signal to this call alone; the second call below is started without one
    // and cannot be cancelled by it.
    auto first = asio::co_spawn(sharedPool(), provider->fetchLive({}),
                                asio::bind_cancellation_slot(signal.slot(), asio::use_future));
    ASSERT_TRUE(gate->waitForWaiting(1));
    const int reads = clock->reads();
    auto second = asio::co_spawn(sharedPool(), provider->fetchUpcoming({}), asio::use_future);
    // Makes sure the second caller has arrived before the first is cancelled, since the point is
    // that someone still wants the download.
    ASSERT_TRUE(clock->waitForReads(reads + 1));

    signal.emit(asio::cancellation_type::terminal);
    EXPECT_THROW(first.get(), CancellationError);
    EXPECT_EQ(gate->waiting(), 1u); // the request itself goes on
    gate->open();
    EXPECT_EQ(second.get().size(), 2u);

    // The outcome was kept although the call that began the download had gone.
    clock->advance(60);
    // Sixty seconds is inside the reuse time, so the kept snapshot answers and the count stays at
    // one.
    EXPECT_EQ(live().size(), 3u);
    EXPECT_EQ(transport->requestCount(), 1u);
}

TEST_F(ApifyProviderTest, ADownloadOutlivingItsProviderEndsOnItsOwn) {
    // Here nobody is left to wait for the reply. The download must neither be cut off by the end
    // of its provider nor keep its objects alive after it has finished.
    auto gate = std::make_shared<ReplyGate>();
    transport->enqueue("scores.example", Reply::ok(testing::fixtureSnapshot()).heldBy(gate));
    asio::cancellation_signal signal;
    auto call = asio::co_spawn(sharedPool(), provider->fetchLive({}),
                               asio::bind_cancellation_slot(signal.slot(), asio::use_future));
    ASSERT_TRUE(gate->waitForWaiting(1));
    // The request goes out before the call has begun to wait for it; another
    // operation of the provider runs only once the call waits.
    EXPECT_EQ(syncWait(provider->status()), std::nullopt);
    signal.emit(asio::cancellation_type::terminal);
    EXPECT_THROW(call.get(), CancellationError);

    // A weak pointer watches the transport without owning it. Once the test lets go of the
    // provider and of its own pointer below, a transport that is still alive must be held by the
    // download.
    std::weak_ptr<ScriptedTransport> released = transport;
    provider.reset();
    transport.reset();
    EXPECT_FALSE(released.expired()); // the download still holds its own client
    gate->open();
    // Once the download has ended and reported, nothing of it is left.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!released.expired() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::yield();
    EXPECT_TRUE(released.expired());
}

TEST_F(ApifyProviderTest, TheFollowsChooseTheEventsTablesAndFeeds) {
    transport->always("scores.example", Reply::ok(testing::fixtureSnapshot()));
    const Follow tennis = Follow::all(Sport::tennis);
    // Following a whole sport picks the tennis event whose match is on. The fetch also decides
    // which feeds the status lists: the cricket and football feeds are gone from it below.
    EXPECT_EQ(ids(live({tennis})), std::vector<std::string>{"tennis.swiatek-gauff"});
    const auto status = syncWait(provider->status());
    ASSERT_TRUE(status);
    EXPECT_EQ(ids(status->sources), (std::vector<std::string>{"espn-tennis", "wta", "odds-feed"}));

    // A follow of one player narrows the choice within the sport. His match has not begun, so the
    // live fetch is empty and the upcoming one finds it.
    const Follow sinner("tennis.sinner", Sport::tennis, Follow::Kind::player, "Jannik Sinner", false,
                        {"SIN"});
    EXPECT_TRUE(live({sinner}).empty());
    EXPECT_EQ(ids(syncWait(provider->fetchUpcoming({sinner}))),
              std::vector<std::string>{"tennis.sinner-alcaraz"});

    // The code is written "ars" here and "ARS" in the feed, so the match ignores case. A followed
    // team also brings in the league table that has its row.
    const Follow arsenal("football.arsenal", Sport::football, Follow::Kind::team, "Arsenal", true, {"ars"});
    const Follow wtc("cricket.wtc", Sport::cricket, Follow::Kind::competition, "World Test Championship",
                     false, {"World Test Championship"});
    EXPECT_EQ(ids(live({arsenal})), std::vector<std::string>{"football.ars-che"});
    // The tables come in the order of the snapshot. Leaving out the second follow below removes
    // the cricket table, so each table is there because of its own follow.
    EXPECT_EQ(ids(syncWait(provider->fetchStandings({arsenal, wtc}))),
              (std::vector<std::string>{"football.premier-league", "cricket.wtc"}));
    EXPECT_EQ(ids(syncWait(provider->fetchStandings({arsenal}))),
              std::vector<std::string>{"football.premier-league"});
    EXPECT_EQ(transport->requestCount(), 1u);
}

TEST_F(ApifyProviderTest, FollowsOfOtherSportsAskForNothing) {
    // The provider covers cricket, tennis and football. A follow of another sport cannot match
    // anything, so the fetch returns empty without a download.
    const std::vector<Follow> f1{Follow::all(Sport::f1)};
    EXPECT_TRUE(live(f1).empty());
    EXPECT_TRUE(syncWait(provider->fetchUpcoming(f1)).empty());
    EXPECT_TRUE(syncWait(provider->fetchStandings(f1)).empty());
    EXPECT_EQ(transport->requestCount(), 0u);
    EXPECT_EQ(syncWait(provider->status()), std::nullopt);

    // With a snapshot in hand, the status keeps answering, now without any feed of
    // a known sport.
    transport->always("scores.example", Reply::ok(testing::fixtureSnapshot()));
    // A fetch without follows resets the choice of sports, so the status lists all five feeds
    // again.
    live();
    EXPECT_EQ(syncWait(provider->status())->sources.size(), 5u);
    // The snapshot is now far past its reuse, which makes the unchanged count below telling: the
    // fetch did not download even though nothing fresh was in hand.
    clock->advance(3600);
    EXPECT_TRUE(syncWait(provider->fetchStandings(f1)).empty());
    EXPECT_EQ(transport->requestCount(), 1u);
    const auto status = syncWait(provider->status());
    ASSERT_TRUE(status);
    EXPECT_EQ(ids(status->sources), std::vector<std::string>{"odds-feed"});
    // The snapshot is 30 + 3600 = 3630 seconds old, which is cut down to one whole hour.
    EXPECT_EQ(status->lines(clock->now()),
              std::vector<std::string>{"Scores feed has stopped \u00B7 last written 1h ago"});
}

TEST_F(ApifyProviderTest, AReusedSnapshotIsJudgedStaleAtTheTimeOfEachFetch) {
    transport->always("scores.example", Reply::ok(testing::fixtureSnapshot()));
    // The download happens at 800 seconds of age, so the limit of 900 is crossed after 101
    // seconds, while the snapshot is still within its 120 seconds of reuse.
    clock = std::make_shared<CountingClock>(testing::fixtureWritten() + 800);
    provider = makeProvider();
    const auto staleCount = [](const std::vector<SportEvent>& events) {
        return std::ranges::count_if(events, [](const SportEvent& e) { return e.isStale; });
    };
    EXPECT_EQ(staleCount(live()), 1); // only the failing feed's event
    clock->advance(100);              // 900 s after writing
    EXPECT_EQ(staleCount(live()), 1);
    clock->advance(1); // 901 s: the collector counts as stopped
    // The three live events are now stale although no new download took place, so the flags cannot
    // have been fixed when the snapshot was fetched.
    EXPECT_EQ(staleCount(live()), 3);
    EXPECT_EQ(transport->requestCount(), 1u);
}

} // namespace
} // namespace corvane
