/*
 * Runs the Jolpica provider against a scripted transport and a hand-set clock, and checks which
 * addresses it asks for, how long it keeps what it read, and how failures come out. A typical test
 * sets the clock, queues replies by a piece of their path, then calls a fetch and blocks until the
 * coroutine ends. The request log lives in the transport, so it runs on through a whole test even
 * when the provider is replaced, while the calendar and the search grid are kept inside the
 * provider.
 */
#include "sports/providers/jolpica/JolpicaProvider.h"

#include "BuildSettings.h"
#include "engine/http/SourceError.h"
#include "sports/providers/ProviderIdentity.h"
#include "sports/providers/SportsSource.h"
#include "sports/providers/jolpica/JolpicaPollPolicy.h"
#include "tests/sports/providers/jolpica/JolpicaFixtures.h"
#include "tests/support/AsyncTest.h"
#include "tests/support/CountingClock.h"
#include "tests/support/ReplyGate.h"
#include "tests/support/ScriptedTransport.h"
#include "tests/support/TestData.h"

#include <asio/use_future.hpp>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace corvane {
namespace {

using testing::CountingClock;
using testing::isoInstant;
using testing::ScriptedTransport;
using testing::syncWait;
using Reply = ScriptedTransport::Reply;

// The expected addresses below are written out in full instead of being joined to this base, so a
// change in how the provider builds paths or queries shows up as a mismatch.
constexpr const char* base = "http://f1.test";
const std::string calendarURL = "http://f1.test/ergast/f1/current/races/?limit=100";
const std::string resultsURL = "http://f1.test/ergast/f1/current/last/results/";
const std::string driversURL = "http://f1.test/ergast/f1/current/driverstandings/";
const std::string constructorsURL = "http://f1.test/ergast/f1/current/constructorstandings/";

std::string realData(const std::string& name) {
    return testing::readTestData("realdata/jolpica/" + name);
}

Reply calendar2023() {
    return Reply::ok(realData("current.json"));
}

std::vector<std::string> ids(const std::vector<SportEvent>& events) {
    std::vector<std::string> out;
    for (const auto& event : events)
        out.push_back(event.id);
    return out;
}

class JolpicaProviderTest : public ::testing::Test {
protected:
    // A provider made here starts with nothing kept but shares the fixture's transport and clock,
    // so its requests join the same log. The lambda holds its own shared pointer to the clock.
    std::shared_ptr<JolpicaProvider> makeProvider(std::string apiBase = base) {
        return std::make_shared<JolpicaProvider>(
            transport, [clock = clock] { return clock->now(); }, std::move(apiBase));
    }

    // Lists the requests since the fixture was built, not since the last call, so expected lists
    // grow as a test goes on.
    std::vector<std::string> urls() const {
        std::vector<std::string> out;
        for (const auto& request : transport->requests())
            out.push_back(request.url.string());
        return out;
    }

    std::vector<SportEvent> upcoming(std::vector<Follow> follows = {}) {
        return syncWait(provider->fetchUpcoming(std::move(follows)));
    }
    std::vector<Standings> standings(std::vector<Follow> follows = {}) {
        return syncWait(provider->fetchStandings(std::move(follows)));
    }
    std::vector<EntityResult> search(std::string query) {
        return syncWait(provider->searchEntities(std::move(query)));
    }

    // Runs the call and hands back the source error it threw, by value, so the caller can compare
    // its kind and details together. Other exception types are not caught here.
    template <class Call>
    SourceError failure(Call call) {
        try {
            call();
        } catch (const SourceError& error) {
            return error;
        }
        // Reached when nothing was thrown. The failure is recorded without stopping the test, so a
        // value still has to be returned; its text matches none of the expected errors.
        ADD_FAILURE() << "did not fail";
        return SourceError::malformed("did not fail");
    }

    std::shared_ptr<ScriptedTransport> transport = std::make_shared<ScriptedTransport>();
    std::shared_ptr<CountingClock> clock = std::make_shared<CountingClock>();
    // Has to stay below the transport and the clock: members are initialised in declaration order,
    // and makeProvider reads both of them.
    std::shared_ptr<JolpicaProvider> provider = makeProvider();
};

TEST_F(JolpicaProviderTest, IdentityAndRequestsPerKind) {
    EXPECT_EQ(&provider->identity(), &ProviderIdentity::jolpica());
    EXPECT_EQ(provider->identity().id, SourceID("jolpica"));
    EXPECT_EQ(provider->identity().sports, std::set<Sport>{Sport::f1});
    EXPECT_EQ(provider->identity().capabilities, ProviderIdentity::jolpica().capabilities);
    EXPECT_EQ(provider->identity().rateLimit, (RateLimit{.perSecond = 4, .perHour = 500}));
    EXPECT_EQ(provider->identity().attribution, ProviderIdentity::jolpica().attribution);
    EXPECT_EQ(provider->pollPolicy(), jolpicaPollPolicy());
    // These are the most requests a fetch of that kind costs: upcoming may need the calendar and
    // the last result, reference the calendar and two tables. A kept calendar makes the real
    // number smaller.
    EXPECT_EQ(provider->requests(FetchKind::live), 0);
    EXPECT_EQ(provider->requests(FetchKind::upcoming), 2);
    EXPECT_EQ(provider->requests(FetchKind::reference), 3);
    EXPECT_EQ(JolpicaProvider::defaultAPIBase(), std::string(build::f1APIBase));

    // The scheduler sees coming events and tables, never live ones.
    const SportsSource source(provider, {});
    EXPECT_EQ(source.kinds(), (std::set<FetchKind>{FetchKind::upcoming, FetchKind::reference}));

    EXPECT_TRUE(syncWait(provider->fetchLive({})).empty());
    EXPECT_EQ(transport->requestCount(), 0u);
    EXPECT_EQ(clock->reads(), 0);
}

// A follow list with no F1 entry is settled before the clock is read or a request is sent, so it
// uses up none of the hourly allowance.
TEST_F(JolpicaProviderTest, FollowsWithoutF1SendNothing) {
    const Follow cricket("cricket.india", Sport::cricket, Follow::Kind::team, "India", false, {"IND"});
    const Follow tennis = Follow::all(Sport::tennis);

    EXPECT_TRUE(upcoming({cricket, tennis}).empty());
    EXPECT_TRUE(standings({cricket}).empty());
    EXPECT_EQ(transport->requestCount(), 0u);
    EXPECT_EQ(clock->reads(), 0);

    struct Row {
        const char* name;
        std::vector<Follow> follows;
    };
    const Row rows[] = {
        {"no follows mean every sport", {}},
        {"the whole of F1 among others", {cricket, Follow::all(Sport::f1)}},
        {"one F1 team",
         {Follow("f1.team.ferrari", Sport::f1, Follow::Kind::team, "Ferrari", false, {"FER"})}},
    };
    clock->set(isoInstant("2023-06-01T00:00:00Z"));
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // A new provider for each row, because a calendar kept from the row before would answer
        // without using the queued reply.
        provider = makeProvider();
        transport->enqueue("current/races/", calendar2023());
        // Two events come back for the round: its next session and the race. The team row gives
        // the same pair, since the follows here decide whether F1 is fetched and do not narrow the
        // events.
        EXPECT_EQ(ids(upcoming(row.follows)),
                  (std::vector<std::string>{"jolpica:f1-2023-7-fp1", "jolpica:f1-2023-7-race"}));
    }
    EXPECT_EQ(transport->requestCount(), 3u);
}

TEST_F(JolpicaProviderTest, TheCalendarIsKeptForSixHours) {
    clock->set(isoInstant("2023-06-01T00:00:00Z"));
    // Answers this path as often as it is asked, so the request count alone shows whether the
    // calendar was read again.
    transport->always("current/races/", calendar2023());

    EXPECT_EQ(upcoming().size(), 2u);
    ASSERT_EQ(urls(), std::vector<std::string>{calendarURL});
    // A plain GET: no account, key or cookie.
    EXPECT_EQ(transport->request(0).method, "GET");
    EXPECT_TRUE(transport->request(0).headers.fields().empty());

    // Upcoming and reference fetches share it.
    transport->always("current/driverstandings/", Reply::ok(realData("driverstandings.json")));
    transport->always("current/constructorstandings/", Reply::ok(realData("constructorstandings.json")));
    // One second short of six hours (6 × 3600 = 21600), so the calendar from the first call serves
    // both fetches below. The tables are downloaded regardless, which makes the log one calendar
    // and two tables.
    clock->advance(21599);
    upcoming();
    standings();
    EXPECT_EQ(urls(), (std::vector<std::string>{calendarURL, driversURL, constructorsURL}));

    // Exactly six hours old: read again.
    clock->advance(1);
    upcoming();
    EXPECT_EQ(transport->requestCount(), 4u);
    EXPECT_EQ(transport->request(3).url.string(), calendarURL);

    // A clock set back finds the calendar fresh.
    clock->advance(-86400);
    upcoming();
    EXPECT_EQ(transport->requestCount(), 4u);
}

// The calendar says when the last race started, so it has to be read first; the result is asked
// for only while that start lies within the last ten hours. Unlike the calendar, the result is not
// kept.
TEST_F(JolpicaProviderTest, TheResultIsReadOnEveryFetchWhileARaceIsRecent) {
    transport->always("current/races/", calendar2023());
    transport->always("current/last/results/", Reply::ok(realData("last-results.json")));

    // Long before the Austrian race: the calendar alone.
    clock->set(isoInstant("2023-06-30T09:00:00Z"));
    EXPECT_EQ(ids(upcoming()), (std::vector<std::string>{"jolpica:f1-2023-9-fp1", "jolpica:f1-2023-9-race"}));
    EXPECT_EQ(urls(), std::vector<std::string>{calendarURL});

    // Three and a half hours after its start the next round is current, and the
    // result follows its coming sessions; it is asked for again on the next fetch.
    clock->set(isoInstant("2023-07-02T16:30:00Z"));
    // Round 9 started at 13:00, so at 16:30 it is past the three hours for which a round stays
    // current, and round 10 supplies the coming sessions. The calendar read on 30 June is 55.5
    // hours old and is downloaded again.
    const auto events = upcoming();
    EXPECT_EQ(ids(events), (std::vector<std::string>{"jolpica:f1-2023-10-fp1", "jolpica:f1-2023-10-race",
                                                     "jolpica:f1-2023-9-race"}));
    EXPECT_EQ(events[2].headline, "VER wins");
    EXPECT_EQ(events[2].updatedAt, isoInstant("2023-07-02T16:30:00Z"));
    clock->advance(600);
    EXPECT_EQ(upcoming().size(), 3u);
    EXPECT_EQ(urls(), (std::vector<std::string>{calendarURL, calendarURL, resultsURL, resultsURL}));

    // Ten hours and a second after the start the result is no longer looked for
    // (the calendar, six and a half hours old, is read again).
    clock->set(isoInstant("2023-07-02T23:00:01Z"));
    EXPECT_EQ(upcoming().size(), 2u);
    EXPECT_EQ(urls(),
              (std::vector<std::string>{calendarURL, calendarURL, resultsURL, resultsURL, calendarURL}));
}

// The reply names a race but holds no results. That counts as nothing to add, not as an error, so
// the coming sessions still come back.
TEST_F(JolpicaProviderTest, AResultDocumentWithoutAResultAddsNothing) {
    clock->set(isoInstant("2023-07-02T16:30:00Z"));
    transport->enqueue("current/races/", calendar2023());
    transport->enqueue("current/last/results/", Reply::ok(realData("last.json")));
    EXPECT_EQ(ids(upcoming()),
              (std::vector<std::string>{"jolpica:f1-2023-10-fp1", "jolpica:f1-2023-10-race"}));
}

TEST_F(JolpicaProviderTest, OneFailedDownloadFailsTheFetch) {
    clock->set(isoInstant("2023-07-02T16:30:00Z"));
    transport->enqueue("current/races/", calendar2023());
    transport->enqueue("current/last/results/", Reply::withStatus(503));
    EXPECT_EQ(failure([&] { upcoming(); }), SourceError::http(503));

    // The calendar was kept: the next try asks for the result alone.
    transport->enqueue("current/last/results/", Reply::ok(realData("last-results.json")));
    EXPECT_EQ(upcoming().size(), 3u);
    EXPECT_EQ(urls(), (std::vector<std::string>{calendarURL, resultsURL, resultsURL}));

    // The drivers' table read, the constructors' refused: no table at all.
    transport->enqueue("current/driverstandings/", Reply::ok(realData("driverstandings.json")));
    transport->enqueue("current/constructorstandings/",
                       Reply::withStatus(429).withHeader("Retry-After", "30"));
    EXPECT_EQ(failure([&] { standings(); }), SourceError::rateLimited(30.0));

    // A document without its table fails as malformed.
    transport->enqueue("current/driverstandings/", Reply::ok(realData("drivers.json")));
    EXPECT_EQ(failure([&] { standings(); }), SourceError::malformed("no StandingsTable"));
}

TEST_F(JolpicaProviderTest, AFailedCalendarIsTriedAgainAndAnExpiredOneIsNotUsed) {
    clock->set(isoInstant("2023-06-01T00:00:00Z"));
    transport->enqueue("current/races/", Reply::failure(TransportError("offline")));
    EXPECT_EQ(failure([&] { upcoming(); }), SourceError::network("offline"));
    transport->enqueue("current/races/", Reply::ok(R"({"MRData":{}})"));
    // The body is valid JSON without a race table. The fetch stops at the calendar, before either
    // standings document is asked for.
    EXPECT_EQ(failure([&] { standings(); }), SourceError::malformed("no RaceTable"));

    transport->enqueue("current/races/", calendar2023());
    EXPECT_EQ(upcoming().size(), 2u);

    clock->advance(21600);
    transport->enqueue("current/races/", Reply::withStatus(500));
    // The kept calendar is exactly 21600 s old and so expired; when its replacement fails the
    // caller gets the error, not the old data.
    EXPECT_EQ(failure([&] { upcoming(); }), SourceError::http(500));
    // One request for each of the four calendar replies queued above; the failed standings call
    // added none for its tables.
    EXPECT_EQ(transport->requestCount(), 4u);
}

TEST_F(JolpicaProviderTest, TablesWithTheNextRaceUnderTheDriversOnly) {
    clock->set(isoInstant("2023-11-20T00:00:00Z"));
    transport->enqueue("current/races/", calendar2023());
    transport->enqueue("current/driverstandings/", Reply::ok(realData("driverstandings.json")));
    transport->enqueue("current/constructorstandings/", Reply::ok(realData("constructorstandings.json")));

    const auto tables = standings();
    // The calendar comes first because the drivers' table carries the next race, which is worked
    // out from it.
    EXPECT_EQ(urls(), (std::vector<std::string>{calendarURL, driversURL, constructorsURL}));
    ASSERT_EQ(tables.size(), 2u);
    EXPECT_EQ(tables[0].id, "jolpica:f1-drivers");
    EXPECT_EQ(tables[0].next,
              (Standings::NextEvent{"ABU", "Abu Dhabi Grand Prix", isoInstant("2023-11-26T13:00:00Z")}));
    EXPECT_EQ(tables[0].rows.at(0), (Standings::Row{1, "VER", "Max Verstappen", 575}));
    EXPECT_EQ(tables[0].updatedAt, isoInstant("2023-11-20T00:00:00Z"));
    EXPECT_EQ(tables[1].id, "jolpica:f1-constructors");
    EXPECT_FALSE(tables[1].next);
    EXPECT_EQ(tables[1].rows.at(0), (Standings::Row{1, "RBR", "Red Bull", 860}));

    // The tables are read afresh each time; a table with nothing to show is left out.
    transport->enqueue("current/driverstandings/", Reply::ok(realData("driverstandings.json")));
    transport->enqueue("current/constructorstandings/",
                       Reply::ok(R"({"MRData":{"StandingsTable":{"StandingsLists":[]}}})"));
    const auto again = standings();
    EXPECT_EQ(transport->requestCount(), 5u);
    // An empty list of standings is not an error: that table is dropped and the other one still
    // returned. A document with no standings table at all fails the whole fetch instead.
    ASSERT_EQ(again.size(), 1u);
    EXPECT_EQ(again[0].id, "jolpica:f1-drivers");
}

TEST_F(JolpicaProviderTest, SearchOverTheGridKeptForSixHours) {
    clock->set(isoInstant("2024-01-01T00:00:00Z"));
    transport->enqueue("current/driverstandings/", Reply::failure(TransportError("offline")));
    EXPECT_EQ(failure([&] { search("ver"); }), SourceError::network("offline"));

    // The failure kept nothing, so the next search downloads.
    transport->enqueue("current/driverstandings/", Reply::ok(realData("driverstandings.json")));
    // A query of blanks is trimmed to nothing, and an empty query returns the whole grid: ten
    // teams followed by 22 drivers.
    const auto all = search(" \t ");
    ASSERT_EQ(all.size(), 32u);
    EXPECT_EQ(all.front().id, "f1.team.red_bull");
    EXPECT_EQ(all.back().id, "f1.driver.de_vries");
    EXPECT_EQ(urls(), (std::vector<std::string>{driversURL, driversURL}));

    const auto found = search("  ver\t");
    ASSERT_FALSE(found.empty());
    EXPECT_EQ(found[0].id, "f1.driver.max_verstappen"); // its first code is the query
    EXPECT_TRUE(search("nobody").empty());
    // Folded like the catalogue: "hulk" finds Hülkenberg.
    const auto hulk = search("HULK");
    ASSERT_EQ(hulk.size(), 1u);
    EXPECT_EQ(hulk[0].name, "Nico Hülkenberg");
    EXPECT_EQ(transport->requestCount(), 2u);

    clock->advance(21599);
    search("ver");
    EXPECT_EQ(transport->requestCount(), 2u);
    clock->advance(1);
    transport->enqueue("current/driverstandings/", Reply::ok(realData("driverstandings.json")));
    search("ver");
    EXPECT_EQ(transport->requestCount(), 3u);

    // The grid is the search's own: fetching tables neither fills nor uses it.
    const auto other = makeProvider();
    transport->enqueue("current/races/", calendar2023());
    transport->enqueue("current/driverstandings/", Reply::ok(realData("driverstandings.json")));
    transport->enqueue("current/constructorstandings/", Reply::ok(realData("constructorstandings.json")));
    syncWait(other->fetchStandings({}));
    transport->enqueue("current/driverstandings/", Reply::ok(realData("driverstandings.json")));
    // Has to download the drivers' table although the fetch just before read the same document: 3
    // earlier requests, 3 for that fetch and 1 here make 7.
    EXPECT_EQ(syncWait(other->searchEntities("")).size(), 32u);
    EXPECT_EQ(transport->requestCount(), 7u);
}

TEST_F(JolpicaProviderTest, TheBaseAddressDecidesWhereDocumentsAreRead) {
    provider = makeProvider("http://127.0.0.1:8080/");
    clock->set(isoInstant("2023-06-01T00:00:00Z"));
    transport->enqueue(calendar2023());
    upcoming();
    EXPECT_EQ(transport->request(0).url.string(), "http://127.0.0.1:8080/ergast/f1/current/races/?limit=100");

    provider = makeProvider("not a base");
    // The address is checked before anything is sent, so the count stays at one. The message
    // carries the path with its query and leaves the base out.
    EXPECT_EQ(failure([&] { upcoming(); }), SourceError::malformed("bad URL current/races/?limit=100"));
    EXPECT_EQ(transport->requestCount(), 1u);
}

TEST_F(JolpicaProviderTest, OverlappingFetchesBothDownloadAStaleCalendar) {
    clock->set(isoInstant("2023-06-01T00:00:00Z"));
    // Holds both replies back until it is opened, so that neither fetch can finish and leave a
    // calendar for the other.
    const auto gate = std::make_shared<testing::ReplyGate>();
    transport->enqueue("current/races/", calendar2023().heldBy(gate));
    transport->enqueue("current/races/", calendar2023().heldBy(gate));

    auto first = asio::co_spawn(sharedPool(), provider->fetchUpcoming({}), asio::use_future);
    auto second = asio::co_spawn(sharedPool(), provider->fetchUpcoming({}), asio::use_future);
    // Both wait on their download at once: the actor lets the second in while the first is suspended.
    ASSERT_TRUE(transport->waitForRequests(2));
    // Opened only after both requests are out. Earlier, one fetch might have ended first, and the
    // second would then have found a fresh calendar and sent nothing.
    gate->open();
    EXPECT_EQ(first.get().size(), 2u);
    EXPECT_EQ(second.get().size(), 2u);

    // Whichever finished last left its calendar: nothing more is read.
    upcoming();
    EXPECT_EQ(transport->requestCount(), 2u);
}

} // namespace
} // namespace corvane
