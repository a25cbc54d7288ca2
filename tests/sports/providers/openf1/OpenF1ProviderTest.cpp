/*
 * Drives the provider against scripted HTTP replies on a clock moved by hand, and checks both the
 * events it returns and the exact requests it sends. A typical step moves the clock, fetches, then
 * reads the requests made since the last reading; reading them uses them up, so the order matters.
 * The provider keeps its session list, meeting names, token, timing and results between fetches,
 * so later steps build on earlier ones, and a new provider is made where a test must start from
 * nothing. The last test puts the provider behind a scheduler to see what stays on show when
 * answers break.
 */
#include "sports/providers/openf1/OpenF1Provider.h"

#include "BuildSettings.h"
#include "engine/http/SourceError.h"
#include "engine/scheduling/Backoff.h"
#include "sports/providers/ProviderIdentity.h"
#include "sports/providers/SportsSource.h"
#include "tests/sports/providers/openf1/OpenF1Fixtures.h"
#include "tests/support/BadAnswers.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ReplyGate.h"
#include "tests/support/SteppedScheduler.h"
#include "tests/support/Timeline.h"

#include <asio/bind_cancellation_slot.hpp>
#include <asio/cancellation_signal.hpp>
#include <asio/use_future.hpp>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace corvane {
namespace {

using testing::isoInstant;
using testing::LogCapture;
using testing::miamiData;
using testing::openF1Session;
using testing::openF1SessionJson;
using testing::Timeline;
using Reply = testing::ScriptedTransport::Reply;

// The recorded race: Miami, session 11280, 17:00 to 19:00 UTC on 3 May 2026.
const Instant raceStart = isoInstant("2026-05-03T17:00:00Z");
// Tests state their moments as seconds after the start or the end, so an offset such as raceEnd +
// 10800 reads as three hours after the finish.
const Instant raceEnd = isoInstant("2026-05-03T19:00:00Z");
// Handed to makeProvider() by the tests that need a signed-in provider; the default provider of
// the fixture has no account.
const OpenF1Credentials account{"ana@example.org", "secret pass"};
const std::string meetings = R"([{"meeting_key":1284,"meeting_name":"Miami Grand Prix"}])";
// The lifetime comes as a string here and as a plain number in a later test, so both forms must be
// accepted. An hour is short enough to run out within the race.
const std::string token = R"({"access_token":"tok-1","expires_in":"3600","token_type":"bearer"})";
const std::string signIn = "POST /token";

// Requests are compared as method, path and query. The host is left out, so the test base address
// does not have to be repeated in each expectation.
std::string get(const std::string& path) {
    return "GET /v1/" + path;
}

// The body starts with one bracket, so a length above 1 means that a row has been written and a
// comma is due. An empty list gives "[]", which is still valid JSON.
std::string sessionsBody(const std::vector<OpenF1::Session>& sessions) {
    std::string body = "[";
    for (const auto& session : sessions)
        body += (body.size() > 1 ? "," : "") + openF1SessionJson(session);
    return body + "]";
}

OpenF1::Session recordedRace() {
    return HTTPClient::decode<OpenF1::Session>(miamiData("session-row.json"));
}

std::vector<std::string> ids(const std::vector<SportEvent>& events) {
    std::vector<std::string> out;
    for (const auto& event : events)
        out.push_back(event.id);
    return out;
}

class OpenF1ProviderTest : public ::testing::Test {
protected:
    // Standing answers that most tests share. The provider member already exists when this body
    // runs, which works because constructing it sends nothing. Timing and result paths are left
    // for each test to script.
    OpenF1ProviderTest() {
        timeline.answer("/v1/sessions?", Reply::ok(sessionsBody({recordedRace()})));
        timeline.answer("/v1/meetings?", Reply::ok(meetings));
        timeline.answer("/v1/drivers?", Reply::ok(miamiData("drivers.json")));
        timeline.answer("/token", Reply::ok(token));
    }

    // The new provider starts with empty caches but shares the timeline, so the clock, the
    // scripted answers and the request log carry on from the old one.
    std::shared_ptr<OpenF1Provider> makeProvider(std::optional<OpenF1Credentials> given = std::nullopt) {
        return std::make_shared<OpenF1Provider>(
            timeline.transport(), OpenF1Provider::applicationSpacing, timeline.wallClock(),
            [this, given]() -> Task<std::optional<OpenF1Credentials>> {
                // Counted so that tests can tell how often the account is asked for, even when no
                // request results from it.
                ++credentialReads;
                co_return given;
            },
            "http://live.test", timeline.monotonic());
    }

    // Runs the fetch to its end before returning. An empty list of follows stands for following
    // everything.
    std::vector<SportEvent> live(std::vector<Follow> follows = {}) {
        return timeline.run(provider->fetchLive(std::move(follows)));
    }
    std::vector<SportEvent> upcoming(std::vector<Follow> follows = {}) {
        return timeline.run(provider->fetchUpcoming(std::move(follows)));
    }
    // Moves to `at` and fetches live.
    std::vector<SportEvent> liveAt(Instant at) {
        timeline.advanceTo(at);
        return live();
    }

    template <class Call>
    SourceError failure(Call call) {
        try {
            call();
        } catch (const SourceError& error) {
            return error;
        }
        ADD_FAILURE() << "did not fail";
        return SourceError::malformed("did not fail");
    }

    // The requests since the last look, without the session list and meeting names.
    std::vector<std::string> timingRequests() {
        // The list and meeting requests are filtered out but used up all the same, so a
        // newRequests() call right after this one will not show them either.
        std::vector<std::string> out;
        for (auto& request : timeline.newRequests())
            if (request.find("/v1/sessions?") == std::string::npos &&
                request.find("/v1/meetings?") == std::string::npos)
                out.push_back(std::move(request));
        return out;
    }

    // The order of these members matters. The initializer of the provider calls makeProvider(),
    // which takes its transport and clocks from the timeline, so the timeline must come first.
    // Members are destroyed in reverse, so the provider goes before the fixture state its callback
    // points to.
    Timeline timeline{isoInstant("2026-05-01T00:00:00Z")};
    // Atomic, because the credentials callback may run on a different thread from the test that
    // reads the count.
    std::atomic<int> credentialReads{0};
    std::shared_ptr<OpenF1Provider> provider = makeProvider();
};

TEST_F(OpenF1ProviderTest, IdentityAndRequestsPerKind) {
    const ProviderIdentity& identity = provider->identity();
    // Compares addresses: the provider hands out the one shared identity and not a copy of it.
    EXPECT_EQ(&identity, &ProviderIdentity::openF1());
    EXPECT_EQ(identity.id, SourceID("openf1"));
    EXPECT_EQ(identity.sports, std::set<Sport>{Sport::f1});
    EXPECT_EQ(identity.capabilities.rawValue, 3);
    EXPECT_EQ(identity.rateLimit, (RateLimit{.perSecond = 3, .perMinute = 30}));
    ASSERT_TRUE(identity.attribution);
    EXPECT_EQ(identity.attribution->text,
              "F1 sessions and results: OpenF1, an unofficial project (CC BY-NC-SA 4.0)");
    EXPECT_EQ(provider->pollPolicy(), sportsPollPolicy());
    EXPECT_EQ(provider->requests(FetchKind::live), 4);
    EXPECT_EQ(provider->requests(FetchKind::upcoming), 2);
    EXPECT_EQ(provider->requests(FetchKind::reference), 0);
    EXPECT_EQ(OpenF1Provider::defaultAPIBase(), std::string(build::liveTimingBase));

    // The source offers the two kinds for which the provider reports a request count above zero;
    // reference, at 0, is left out.
    const SportsSource source(provider, {});
    EXPECT_EQ(source.kinds(), (std::set<FetchKind>{FetchKind::live, FetchKind::upcoming}));

    // Standings and search are answered with empty lists on the spot, which the request check
    // below confirms.
    EXPECT_TRUE(timeline.run(provider->fetchStandings({})).empty());
    EXPECT_TRUE(timeline.run(provider->searchEntities("Norris")).empty());
    EXPECT_TRUE(timeline.newRequests().empty());
}

// Follows are filtered first, before the account is read and before anything is sent, so a user
// without this sport costs the service nothing.
TEST_F(OpenF1ProviderTest, FollowsWithoutF1SendNothing) {
    const Follow cricket("cricket.india", Sport::cricket, Follow::Kind::team, "India", false, {"IND"});
    EXPECT_TRUE(live({cricket, Follow::all(Sport::tennis)}).empty());
    EXPECT_TRUE(upcoming({cricket}).empty());
    EXPECT_TRUE(timeline.newRequests().empty());
    EXPECT_EQ(credentialReads, 0);

    // No follows at all follow everything; the account is asked once per fetch,
    // even with no session under way.
    EXPECT_TRUE(live().empty());
    // The clock stands at midnight on 1 May and the list is asked for from one day earlier, so a
    // session that ended shortly before is still included. The encoded characters are the >= of
    // the query.
    EXPECT_EQ(timeline.newRequests(),
              (std::vector<std::string>{get("sessions?date_end%3E%3D2026-04-30T00:00:00"),
                                        get("meetings?year=2026")}));
    EXPECT_EQ(credentialReads, 1);
    // The race is listed from the session list that the live fetch brought in, so this fetch sends
    // nothing. It still asks for the account once, which makes the count 2.
    EXPECT_EQ(ids(upcoming({Follow::all(Sport::f1)})), std::vector<std::string>{"openf1:f1-11280-race"});
    EXPECT_EQ(credentialReads, 2);
    EXPECT_TRUE(timeline.newRequests().empty());
}

TEST_F(OpenF1ProviderTest, WithoutAnAccountTheResultIsCheckedFromHalfAnHourInEveryFiveMinutes) {
    LogCapture log;
    // The service refuses results while a session runs, unless the caller has an account. The 401
    // stands for that refusal and must not surface as a failed fetch.
    timeline.answer("/v1/session_result?",
                    Reply::withStatus(401, testing::openF1Data("error-401-live-session-restricted.json")));
    const std::string result = get("session_result?session_key=11280");

    EXPECT_TRUE(liveAt(raceStart).empty());
    EXPECT_TRUE(timingRequests().empty());
    // 1799 is one second short of half an hour; the check becomes due at exactly 1800.
    EXPECT_TRUE(liveAt(raceStart + 1799).empty());
    EXPECT_TRUE(timingRequests().empty());

    // Refused: no event and no error, and the session counts as under way.
    EXPECT_TRUE(liveAt(raceStart + 1800).empty());
    EXPECT_EQ(timingRequests(), std::vector<std::string>{result});
    EXPECT_EQ(log.messages(LogCategory::providers),
              std::vector<std::string>{"OpenF1: Race is still live; its result needs an account for now"});
    const auto listed = upcoming();
    ASSERT_EQ(listed.size(), 1u);
    // The upcoming fetch still gives the race as scheduled at its start. Without an account there
    // is no live picture to replace it with.
    EXPECT_EQ(listed[0].status, EventStatus::scheduled(raceStart));
    EXPECT_EQ(listed[0].competition, "Miami Grand Prix");

    // The last check was at 1800, so five minutes are up at 2100; 2099 must stay silent.
    EXPECT_TRUE(liveAt(raceStart + 2099).empty());
    EXPECT_TRUE(timingRequests().empty());
    EXPECT_TRUE(liveAt(raceStart + 2100).empty());
    EXPECT_EQ(timingRequests(), std::vector<std::string>{result});

    // Published: the result, with the driver list it needs, once.
    timeline.answer("/v1/session_result?", Reply::ok(miamiData("session_result.json")));
    // Ten minutes after the end the five-minute spacing has long passed, so the check goes out at
    // once and finds the rows.
    const auto finished = liveAt(raceEnd + 600);
    ASSERT_EQ(finished.size(), 1u);
    EXPECT_EQ(finished[0].id, "openf1:f1-11280-race");
    EXPECT_EQ(finished[0].headline, "ANT wins");
    EXPECT_EQ(finished[0].status, EventStatus::finished(raceEnd));
    // The driver list is asked for after the result has come in and not along with it, so a
    // refused check costs a single request.
    EXPECT_EQ(timingRequests(), (std::vector<std::string>{result, get("drivers?session_key=11280")}));
    EXPECT_EQ(log.messages(LogCategory::providers).back(), "OpenF1: result in for Race (ANT wins)");

    // Stored: every later fetch gives it without a request, and it is no longer coming.
    EXPECT_EQ(liveAt(raceEnd + 700), finished);
    EXPECT_TRUE(upcoming().empty());
    EXPECT_TRUE(timingRequests().empty());
    // Until it leaves the active window.
    EXPECT_EQ(liveAt(raceEnd + 28799).size(), 1u);
    // 28800 seconds are eight hours after the end. The stored result is shown up to the second
    // before, and leaving the window does not set off a new check.
    EXPECT_TRUE(liveAt(raceEnd + 28800).empty());
    EXPECT_TRUE(timingRequests().empty());
}

// A refusal shows that the session was still running at that moment, so it extends the timetable,
// but for a limited time in case no further answer comes.
TEST_F(OpenF1ProviderTest, ARefusedSessionCountsAsUnderWayForTwelveMinutes) {
    timeline.answer("/v1/session_result?", Reply::withStatus(401));
    EXPECT_TRUE(liveAt(raceEnd + 100).empty());
    EXPECT_EQ(timingRequests(), std::vector<std::string>{get("session_result?session_key=11280")});

    // The refusal came at 100 seconds after the end. It holds for 719 seconds and has lapsed at
    // 720, which is twelve minutes.
    timeline.advanceTo(raceEnd + 100 + 719);
    EXPECT_EQ(ids(upcoming()), std::vector<std::string>{"openf1:f1-11280-race"});
    timeline.advanceTo(raceEnd + 100 + 720);
    EXPECT_TRUE(upcoming().empty());

    // Never beyond three hours after the end.
    timeline.answer("/v1/session_result?", Reply::withStatus(401));
    // Refused 100 seconds before the three-hour limit. Twelve minutes would reach to 11420, but
    // the limit cuts the extension off at 10800.
    liveAt(raceEnd + 10700);
    timeline.advanceTo(raceEnd + 10799);
    EXPECT_EQ(upcoming().size(), 1u);
    timeline.advanceTo(raceEnd + 10800);
    EXPECT_TRUE(upcoming().empty());
}

// An answer without rows means the session is over but not yet classified: it
// is no longer held as under way, and checks keep their spacing.
TEST_F(OpenF1ProviderTest, AnAnswerWithoutRowsEndsARefusalAndStoresNothing) {
    // Both ways of saying that there are no rows, a 404 and an empty array, must act alike, so the
    // same steps run for each.
    const std::string result = get("session_result?session_key=11280");
    for (const auto& empty :
         {Reply::withStatus(404, testing::openF1Data("error-404-no-results.json")), Reply::ok("[]")}) {
        SCOPED_TRACE(empty.status);
        // A new provider, so that neither the refusal nor the spacing of the first round carries
        // over into the second.
        provider = makeProvider();
        // The first round starts 100 seconds after the race and moves the clock on by 600. The
        // second cannot go back, so it starts 10 seconds after that, at 710.
        const Instant refusedAt = timeline.now() < raceEnd ? raceEnd + 100 : timeline.now() + 10;
        timeline.answer("/v1/session_result?", Reply::withStatus(401));
        EXPECT_TRUE(liveAt(refusedAt).empty());
        timeline.advanceTo(refusedAt + 100);
        EXPECT_EQ(ids(upcoming()), std::vector<std::string>{"openf1:f1-11280-race"});

        timeline.answer("/v1/session_result?", empty);
        // Clears the log, so that the next comparison holds just the check that gets the empty
        // answer.
        timeline.newRequests();
        EXPECT_TRUE(liveAt(refusedAt + 300).empty());
        EXPECT_EQ(timingRequests(), std::vector<std::string>{result});
        // 300 seconds after the refusal its twelve minutes would still be running, so the race can
        // be gone only because the empty answer ended them.
        EXPECT_TRUE(upcoming().empty());
        // The empty answer came at 300, so the next check is due at 600; 599 is one second too
        // early.
        EXPECT_TRUE(liveAt(refusedAt + 599).empty());
        EXPECT_TRUE(timingRequests().empty());
        EXPECT_TRUE(liveAt(refusedAt + 600).empty());
        EXPECT_EQ(timingRequests(), std::vector<std::string>{result});
    }
}

// Two sessions whose checks are 100 s apart: the second is refused by the lock
// the first's refusal set, but that must not lock the first out in turn.
TEST_F(OpenF1ProviderTest, OnlyTheServersRefusalsMoveTheLock) {
    LogCapture log;
    const Instant start = isoInstant("2026-05-01T16:30:00Z");
    const auto first = openF1Session(101, "Practice 1", "2026-05-01T16:30:00Z", "2026-05-01T17:30:00Z");
    // Starts 100 seconds after the first, so its checks fall due at 1900, 2200 and so on, each
    // inside the lock that the first session's refusal has just set.
    const auto second = openF1Session(102, "Practice 2", "2026-05-01T16:31:40Z", "2026-05-01T17:31:40Z");
    timeline.answer("/v1/sessions?", Reply::ok(sessionsBody({first, second})));
    timeline.answer("/v1/session_result?", Reply::withStatus(401));
    const std::string firstResult = get("session_result?session_key=101");
    const std::string secondResult = get("session_result?session_key=102");

    struct Step {
        double at; // after the first session's start
        std::vector<std::string> requests;
    };
    // At 1800 the first session is asked and refused, which sets the lock. At 1900 the second is
    // turned away without a request. At 2100 the first is asked again. If the turned-away check at
    // 1900 had renewed the lock, the first would be locked out at 2100 and no session would ever
    // get through.
    const Step refused[] = {
        {1800, {firstResult}}, {1900, {}}, {2100, {firstResult}}, {2200, {}},
        {2400, {firstResult}}, {2500, {}}, {2700, {firstResult}}, {2800, {}},
    };
    for (const auto& step : refused) {
        SCOPED_TRACE(step.at);
        EXPECT_TRUE(liveAt(start + step.at).empty());
        EXPECT_EQ(timingRequests(), step.requests);
    }
    // The lock's refusals were noted like the server's.
    EXPECT_EQ(log.messages(LogCategory::providers).size(), 8u);
    EXPECT_EQ(log.messages(LogCategory::providers)[1],
              "OpenF1: Practice 2 is still live; its result needs an account for now");

    // Once the server answers, both results come within one round of checks.
    timeline.answer("/v1/session_result?",
                    Reply::ok(R"([{"position":1,"driver_number":12,"number_of_laps":30}])"));
    // The first session was last refused at 2700 and is due at 3000; the second, last turned away
    // at 2800, follows at 3100. With the lock no longer set, each gets its result on its own turn.
    EXPECT_EQ(ids(liveAt(start + 3000)), std::vector<std::string>{"openf1:f1-101-fp1"});
    EXPECT_EQ(timingRequests(), (std::vector<std::string>{firstResult, get("drivers?session_key=101")}));
    EXPECT_EQ(ids(liveAt(start + 3100)),
              (std::vector<std::string>{"openf1:f1-101-fp1", "openf1:f1-102-fp2"}));
    // No driver list this time: the one fetched for the first session already gave a code to
    // number 12, who wins here as well.
    EXPECT_EQ(timingRequests(), std::vector<std::string>{secondResult});
}

TEST_F(OpenF1ProviderTest, WithAnAccountTheSessionIsFollowedLiveAndItsResultCheckedFromTwentyMinutesIn) {
    provider = makeProvider(account);
    // The query with a date gets no rows while the one without gets the whole recording. The order
    // shown by later fetches can therefore come only from what the provider has kept.
    timeline.answer("/v1/position?session_key=11280&date%3E", Reply::ok("[]"));
    timeline.answer("/v1/position?", Reply::ok(miamiData("position.json")));
    timeline.answer("/v1/intervals?", Reply::ok(miamiData("intervals-excerpt.json")));
    timeline.answer("/v1/laps?", Reply::ok(miamiData("laps-excerpt.json")));
    timeline.answer("/v1/session_result?",
                    Reply::withStatus(404, testing::openF1Data("error-404-no-results.json")));
    const std::string result = get("session_result?session_key=11280");
    const std::string newerPositions = get("position?session_key=11280&date%3E2026-05-03T18:38:06");
    // Intervals are asked for from 20 seconds back and laps from 180 seconds back, both counted
    // from the present moment. Positions differ: they are asked for from the newest row already
    // held.
    const auto following = [](Instant at) {
        return std::vector<std::string>{
            get("intervals?session_key=11280&date%3E%3D" + OpenF1::stamp(at - 20)),
            get("laps?session_key=11280&date_start%3E%3D" + OpenF1::stamp(at - 180)),
        };
    };

    // From the start: signed in, everything asked with the token, all positions the first time.
    const auto first = liveAt(raceStart);
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first[0].status, EventStatus::live());
    const auto* order = first[0].score.as<RaceScore>();
    ASSERT_TRUE(order);
    EXPECT_EQ(order->lap, 3);
    EXPECT_EQ(order->order.at(0), (RacePosition{1, "ANT", RaceGap::leader()}));
    EXPECT_EQ(order->order.at(1), (RacePosition{2, "NOR", RaceGap::seconds(2.808)}));
    // The sign-in has to come first, since the other requests carry its token. The driver list
    // comes last, once there are timing rows to name.
    EXPECT_EQ(timeline.newRequests(),
              (std::vector<std::string>{signIn, get("sessions?date_end%3E%3D2026-05-02T17:00:00"),
                                        get("meetings?year=2026"), get("position?session_key=11280"),
                                        following(raceStart)[0], following(raceStart)[1],
                                        get("drivers?session_key=11280")}));
    // The sign-in itself is skipped, as it is the request that obtains the token.
    for (const auto& request : timeline.transport()->requests()) {
        SCOPED_TRACE(request.url.string());
        if (request.url.path() != "/token") {
            EXPECT_EQ(request.headers.value("Authorization"), "Bearer tok-1");
        }
    }

    // Only newer positions; no result check before 20 minutes.
    EXPECT_EQ(liveAt(raceStart + 1199).size(), 1u);
    // The date in the position query is that of the newest recorded row, 18:38:06, although the
    // clock stands at 17:19:59. It is taken from the data and not from the clock.
    auto then = following(raceStart + 1199);
    EXPECT_EQ(timingRequests(), (std::vector<std::string>{newerPositions, then[0], then[1]}));

    // From 20 minutes: the result first (nothing yet), then the live order as before.
    EXPECT_EQ(liveAt(raceStart + 1200).size(), 1u);
    then = following(raceStart + 1200);
    EXPECT_EQ(timingRequests(), (std::vector<std::string>{result, newerPositions, then[0], then[1]}));
    // The result was checked at 1200 and is due again after two minutes: 1319 goes straight to the
    // positions, while 1320 asks for the result first. Looking at the front of the list is enough
    // to tell the two apart.
    liveAt(raceStart + 1319);
    EXPECT_EQ(timingRequests().front(), newerPositions);
    liveAt(raceStart + 1320);
    EXPECT_EQ(timingRequests().front(), result);

    // While followed the session stays under way past its end.
    timeline.advanceTo(raceEnd + 60);
    // The last live fetch was at 17:22, more than an hour and a half earlier, so what holds the
    // race here is that it is being followed and not a recent refusal.
    EXPECT_EQ(ids(upcoming()), std::vector<std::string>{"openf1:f1-11280-race"});

    // The result is in: it replaces the live order at once, without timing
    // requests. The hour-long token has run out meanwhile and is renewed first.
    timeline.answer("/v1/session_result?", Reply::ok(miamiData("session_result.json")));
    const auto finished = liveAt(raceEnd + 120);
    ASSERT_EQ(finished.size(), 1u);
    EXPECT_EQ(finished[0].headline, "ANT wins");
    // The token came at 17:00 and lasted an hour, so at 19:02 a new sign-in precedes the check. No
    // driver list is needed, because it was loaded for the live order.
    EXPECT_EQ(timingRequests(), (std::vector<std::string>{signIn, result}));
    EXPECT_EQ(liveAt(raceEnd + 240), finished);
    EXPECT_TRUE(upcoming().empty());
    EXPECT_TRUE(timingRequests().empty());
    // One reading for each fetch: seven live and two upcoming ones. Renewing the token in between
    // does not add another.
    EXPECT_EQ(credentialReads, 9);
}

TEST_F(OpenF1ProviderTest, WithAnAccountPastThreeHoursAfterTheEndTheResultIsCheckedEveryFiveMinutes) {
    provider = makeProvider(account);
    timeline.answer("/v1/session_result?", Reply::withStatus(404));
    const std::string result = get("session_result?session_key=11280");
    // Past the live-follow window the check is the five-minute one, still signed in.
    EXPECT_TRUE(liveAt(raceEnd + 10800).empty());
    // This provider is new and has no token yet, hence the sign-in. No position, interval or lap
    // request follows, because the live window closes three hours after the end.
    EXPECT_EQ(timingRequests(), (std::vector<std::string>{signIn, result}));
    EXPECT_EQ(timeline.transport()->requests().back().headers.value("Authorization"), "Bearer tok-1");
    // 299 seconds after the last check nothing may be sent. During the live follow the spacing is
    // two minutes, so this also shows that the shorter one no longer applies.
    EXPECT_TRUE(liveAt(raceEnd + 10800 + 299).empty());
    EXPECT_TRUE(timingRequests().empty());
    EXPECT_TRUE(liveAt(raceEnd + 10800 + 300).empty());
    EXPECT_EQ(timingRequests(), std::vector<std::string>{result});
}

TEST_F(OpenF1ProviderTest, AQualifyingIsFollowedByPositionsOnly) {
    provider = makeProvider(account);
    const auto quali = openF1Session(14, "Qualifying", "2026-05-02T20:00:00Z", "2026-05-02T21:00:00Z");
    timeline.answer("/v1/sessions?", Reply::ok(sessionsBody({quali})));
    timeline.answer("/v1/position?", Reply::ok(testing::openF1Data("position.json")));
    // The code is in lower case on purpose; the live order must show it in upper case.
    timeline.answer("/v1/drivers?", Reply::ok(R"([{"driver_number":40,"name_acronym":"law"}])"));

    // Ten minutes in, which is before the first result check at twenty minutes, so the requests
    // below belong to the live follow alone.
    const auto events = liveAt(quali.start.date + 600);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].id, "openf1:f1-14-quali");
    // There is no lap and no gap, since neither was asked for. The one driver in the data holds
    // place 3, and the order keeps that number and does not count from 1.
    EXPECT_EQ(events[0].score, Score::race(RaceScore{.lap = std::nullopt,
                                                     .totalLaps = std::nullopt,
                                                     .order = {{3, "LAW", RaceGap::unknown()}}}));
    EXPECT_EQ(timingRequests(), (std::vector<std::string>{signIn, get("position?session_key=14"),
                                                          get("drivers?session_key=14")}));

    // Without a driver list drivers show by number; the timing is kept all the same.
    provider = makeProvider(account);
    // The failed driver list must not fail the fetch, in contrast to a failed timing request.
    timeline.answer("/v1/drivers?", Reply::withStatus(500));
    const auto unnamed = liveAt(quali.start.date + 700);
    ASSERT_EQ(unnamed.size(), 1u);
    EXPECT_EQ(unnamed[0].score.as<RaceScore>()->order.at(0).driver, "#40");
    liveAt(quali.start.date + 760);
    // The log covers both fetches. The second asks for positions newer than the recorded row, so
    // the timing was kept, and it asks for the driver list again because none has arrived yet.
    EXPECT_EQ(timingRequests(),
              (std::vector<std::string>{signIn, get("position?session_key=14"), get("drivers?session_key=14"),
                                        get("position?session_key=14&date%3E2023-08-26T09:35:51"),
                                        get("drivers?session_key=14")}));
}

// A follow merges into the stored timing as a whole or not at all. Otherwise the newest date would
// move forward while the picture for that moment was never shown.
TEST_F(OpenF1ProviderTest, AFailedFollowKeepsNothingItMerged) {
    provider = makeProvider(account);
    timeline.answer("/v1/position?",
                    Reply::ok(R"([{"date":"2026-05-03T17:05:00Z","driver_number":12,"position":1}])"));
    timeline.answer("/v1/intervals?", Reply::ok("[]"));
    timeline.answer("/v1/laps?", Reply::ok("[]"));
    // Puts driver 12 in the lead with 17:05:00 as the newest date, which is the state the failed
    // fetch must leave alone.
    liveAt(raceStart + 300);
    timingRequests();

    // Newer positions arrive, then the laps fail: the fetch fails and the merge is lost.
    timeline.answerOnce("/v1/position?",
                        Reply::ok(R"([{"date":"2026-05-03T17:06:00Z","driver_number":1,"position":1}])"));
    timeline.answerOnce("/v1/laps?", Reply::withStatus(503));
    timeline.advanceTo(raceStart + 360);
    EXPECT_EQ(failure([&] { live(); }), SourceError::http(503));
    EXPECT_EQ(timingRequests().front(), get("position?session_key=11280&date%3E2026-05-03T17:05:00"));

    const auto events = liveAt(raceStart + 420);
    // The same date is asked for again. Had the merge been kept, the query would start at
    // 17:06:00.
    EXPECT_EQ(timingRequests().front(), get("position?session_key=11280&date%3E2026-05-03T17:05:00"));
    ASSERT_EQ(events.size(), 1u);
    // Driver 1 was put first by the one-off answer alone, and no trace of that is left.
    EXPECT_EQ(events[0].score.as<RaceScore>()->order,
              (std::vector<RacePosition>{{1, "ANT", RaceGap::leader()}}));
}

TEST_F(OpenF1ProviderTest, TheFirstFailingCheckEndsTheFetch) {
    const auto sprint = openF1Session(13, "Sprint", "2026-05-03T12:00:00Z", "2026-05-03T13:00:00Z");
    // The race is listed before the sprint, so the order of the checks below cannot come from the
    // order of the answer.
    timeline.answer("/v1/sessions?", Reply::ok(sessionsBody({recordedRace(), sprint})));
    timeline.answer("/v1/session_result?session_key=13", Reply::withStatus(500));
    timeline.answer("/v1/session_result?session_key=11280", Reply::withStatus(404));

    // Both sessions are due by now: the race is exactly half an hour old and the sprint has been
    // over for hours.
    timeline.advanceTo(raceStart + 1800);
    EXPECT_EQ(failure([&] { live(); }), SourceError::http(500));
    // The sprint comes first and fails; the race is not asked.
    EXPECT_EQ(timingRequests(), std::vector<std::string>{get("session_result?session_key=13")});
    // The failed check counts for the spacing.
    EXPECT_TRUE(liveAt(raceStart + 1800 + 299).empty());
    // The sprint was asked 299 seconds ago and is not due again despite its failure. The race was
    // never reached in the earlier fetch, so it is due at once, and its 404 is no error.
    EXPECT_EQ(timingRequests(), std::vector<std::string>{get("session_result?session_key=11280")});
}

TEST_F(OpenF1ProviderTest, TheSessionListIsKeptForSixHoursAndAnOldOneBeatsNone) {
    const std::string list = "/v1/sessions?";
    // Counts the list requests since the last call and discards the log, so each use refers to the
    // fetches since the one before.
    const auto asked = [&] {
        const auto requests = timeline.newRequests();
        return std::count_if(requests.begin(), requests.end(),
                             [&](const std::string& r) { return r.find(list) != std::string::npos; });
    };
    const Instant t = timeline.now();
    EXPECT_EQ(upcoming().size(), 1u);
    EXPECT_EQ(asked(), 1);
    // One second before the six hours are up the kept list still serves; at 21600 it is asked for
    // again.
    timeline.advanceTo(t + 21599);
    upcoming();
    EXPECT_EQ(asked(), 0);
    timeline.advanceTo(t + 21600);
    // The renewal fails, but the list from six hours ago is still used, so the fetch succeeds with
    // the race in it.
    timeline.answerOnce(list, Reply::withStatus(500));
    EXPECT_EQ(upcoming().size(), 1u);
    EXPECT_EQ(asked(), 1);
    // The failure does not lead to a new attempt with the next fetch, which spares a service that
    // is already in trouble.
    live();
    EXPECT_EQ(asked(), 1);

    // An empty answer is a list too, kept for six hours.
    timeline.answer(list, Reply::withStatus(404));
    timeline.advance(21600);
    // The empty answer replaces the old list, where a failure would have left it in use. The race
    // therefore disappears although it has not taken place yet.
    EXPECT_TRUE(upcoming().empty());
    EXPECT_EQ(asked(), 1);
    timeline.advance(21599);
    EXPECT_TRUE(live().empty());
    EXPECT_EQ(asked(), 0);

    // Without any list ever, both fetches fail.
    provider = makeProvider();
    // A new provider has no older list to fall back on, so the error reaches the caller of either
    // fetch.
    timeline.answer(list, Reply::withStatus(502));
    EXPECT_EQ(failure([&] { upcoming(); }), SourceError::http(502));
    EXPECT_EQ(failure([&] { live(); }), SourceError::http(502));
}

TEST_F(OpenF1ProviderTest, MeetingNamesAreAskedForTheYearAtUTCAndNeverFailAFetch) {
    // An hour before the turn of the year, with a race on the other side of it. This tells the
    // year of the clock from the year of the session.
    timeline.advanceTo(isoInstant("2026-12-31T23:00:00Z"));
    const auto late = openF1Session(31, "Race", "2027-01-01T10:00:00Z", "2027-01-01T12:00:00Z");
    timeline.answer("/v1/sessions?", Reply::ok(sessionsBody({late})));
    // The transport fails outright here instead of giving an error status. The event then gets its
    // name from the country.
    timeline.answerOnce("/v1/meetings?", Reply::failure(TransportError("offline")));
    const auto events = upcoming();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].competition, "United States Grand Prix");
    // The race is in 2027 but the clock still says 2026, and the clock decides.
    EXPECT_EQ(timeline.newRequests().back(), get("meetings?year=2026"));

    // Picks out the meeting requests and uses up the rest of the log along with them.
    const auto meetingRequests = [&] {
        std::vector<std::string> out;
        for (auto& request : timeline.newRequests())
            if (request.find("/v1/meetings?") != std::string::npos)
                out.push_back(std::move(request));
        return out;
    };
    // Not kept after a failure: asked again.
    EXPECT_EQ(upcoming()[0].competition, "Miami Grand Prix");
    EXPECT_EQ(meetingRequests(), std::vector<std::string>{get("meetings?year=2026")});
    // The names came in at 23:00 on 31 December and last a day. One second before that is up
    // nothing is asked; one second later the clock is well into the new year, so the query names
    // 2027.
    timeline.advance(86399);
    upcoming();
    EXPECT_TRUE(meetingRequests().empty());
    timeline.advance(1);
    upcoming();
    EXPECT_EQ(meetingRequests(), std::vector<std::string>{get("meetings?year=2027")});
}

TEST_F(OpenF1ProviderTest, AResultWithoutTheWinnersCodeIsShownButAskedForAgain) {
    LogCapture log;
    // The result itself is complete from the start. What is lacking is a code for the winner,
    // without which the headline would be stored for good with a bare number.
    timeline.answer("/v1/session_result?", Reply::ok(miamiData("session_result.json")));
    // The driver list lacks the winner, number 12.
    timeline.answer("/v1/drivers?", Reply::ok(R"([{"driver_number":1,"name_acronym":"NOR"}])"));
    const std::string result = get("session_result?session_key=11280");
    const std::string drivers = get("drivers?session_key=11280");

    const auto shown = liveAt(raceEnd + 600);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].headline, "#12 wins");
    EXPECT_EQ(timingRequests(), (std::vector<std::string>{result, drivers}));
    // Logged as an error, unlike the refusals, because the two answers contradict each other; the
    // next check is expected to settle it.
    EXPECT_EQ(log.messages(LogCategory::providers).back(),
              "OpenF1: result for Race is in but the driver list isn't; will ask again");
    EXPECT_EQ(log.records().back().level, LogLevel::error);
    EXPECT_TRUE(liveAt(raceEnd + 899).empty());
    EXPECT_TRUE(timingRequests().empty());

    // Next time the list is whole and the result is stored.
    timeline.answer("/v1/drivers?", Reply::ok(miamiData("drivers.json")));
    // The check runs again as if no result had come in: the rows and the driver list are both
    // asked for anew, five minutes after the first time.
    EXPECT_EQ(liveAt(raceEnd + 900).at(0).headline, "ANT wins");
    EXPECT_EQ(timingRequests(), (std::vector<std::string>{result, drivers}));
    // One second later the event comes without a request, which shows that the result has now been
    // stored.
    EXPECT_EQ(liveAt(raceEnd + 901).size(), 1u);
    EXPECT_TRUE(timingRequests().empty());
}

TEST_F(OpenF1ProviderTest, CodesMissingOnlyForUnclassifiedDriversDoNotHoldTheResultBack) {
    // Driver 99 has no position and so never appears in the order. A missing code for that number
    // must not count as an incomplete result.
    timeline.answer("/v1/session_result?",
                    Reply::ok(R"([{"position":1,"driver_number":12,"number_of_laps":57,"gap_to_leader":0},)"
                              R"({"position":null,"driver_number":99,"number_of_laps":3}])"));
    timeline.answer("/v1/drivers?", Reply::withStatus(500));
    // Learn the winner's code from a first session's result.
    timeline.answerOnce("/v1/drivers?", Reply::ok(R"([{"driver_number":12,"name_acronym":"ANT"}])"));
    // The one-off driver list answers this fetch. From here on the driver path would fail, so any
    // further request for it would show.
    EXPECT_EQ(liveAt(raceEnd + 600).at(0).headline, "ANT wins");
    EXPECT_EQ(timingRequests(), (std::vector<std::string>{get("session_result?session_key=11280"),
                                                          get("drivers?session_key=11280")}));
    // Twice the check spacing has passed and nothing is asked, so the result was stored although
    // number 99 has no code.
    EXPECT_EQ(liveAt(raceEnd + 1200).size(), 1u);
    EXPECT_TRUE(timingRequests().empty());
}

// A wrong password fails the live follow, which needs the account, and nothing
// else: the timetable and the results come as they would without an account.
TEST_F(OpenF1ProviderTest, ARefusedAccountFailsTheLiveFollowOnly) {
    provider = makeProvider(account);
    timeline.answer("/token", Reply::withStatus(401, R"({"detail":"Invalid credentials"})"));
    // Ten minutes in, the session is due to be followed live but not yet for a result check, so
    // the refused sign-in has nothing else to fail.
    timeline.advanceTo(raceStart + 600);
    EXPECT_EQ(failure([&] { live(); }), SourceError::unauthorized());
    // One sign-in per fetch, however many requests would have carried its token.
    EXPECT_EQ(timeline.newRequests(),
              (std::vector<std::string>{signIn, get("sessions?date_end%3E%3D2026-05-02T17:10:00"),
                                        get("meetings?year=2026")}));
    // The list and the names went out without a token after the sign-in was refused. No request
    // may carry an empty or made-up header.
    for (const auto& request : timeline.transport()->requests()) {
        SCOPED_TRACE(request.url.string());
        EXPECT_FALSE(request.headers.contains("Authorization"));
    }
    // The timetable fetched during the failed live call was kept, so this fetch works without a
    // request and without another sign-in.
    EXPECT_EQ(ids(upcoming()), std::vector<std::string>{"openf1:f1-11280-race"});
    EXPECT_TRUE(timeline.newRequests().empty());

    // A token that runs out is renewed by the live follow, and a refusal then fails it.
    provider = makeProvider(account);
    // A lifetime of 30 seconds, which is over by the next step 60 seconds later.
    timeline.answer("/token", Reply::ok(R"({"access_token":"short","expires_in":30})"));
    timeline.answer("/v1/position?", Reply::ok("[]"));
    timeline.answer("/v1/intervals?", Reply::ok("[]"));
    timeline.answer("/v1/laps?", Reply::ok("[]"));
    EXPECT_TRUE(live().empty());
    timeline.answer("/token", Reply::withStatus(401));
    timeline.advance(60);
    timeline.newRequests();
    EXPECT_EQ(failure([&] { live(); }), SourceError::unauthorized());
    // The refused renewal ends the fetch before any timing request. The session list and the
    // meeting names are still fresh, so the sign-in stands alone.
    EXPECT_EQ(timeline.newRequests(), std::vector<std::string>{signIn});

    // Past the live-follow window the result check goes out anonymously.
    timeline.answer("/v1/session_result?", Reply::ok(miamiData("session_result.json")));
    // Three hours after the end there is no live follow left that could fail, and the result needs
    // no account any more.
    const auto finished = liveAt(raceEnd + 10800);
    ASSERT_EQ(finished.size(), 1u);
    EXPECT_EQ(finished[0].headline, "ANT wins");
    EXPECT_EQ(timeline.newRequests(),
              (std::vector<std::string>{signIn, get("session_result?session_key=11280"),
                                        get("drivers?session_key=11280")}));
    EXPECT_FALSE(timeline.transport()->requests().back().headers.contains("Authorization"));

    // A token service that is down counts the same.
    provider = makeProvider(account);
    timeline.answer("/token", Reply::withStatus(503));
    // This provider is new and the race ended three hours ago, so the event can only be the
    // result, fetched without a token although the sign-in failed.
    EXPECT_EQ(ids(live()), std::vector<std::string>{"openf1:f1-11280-race"});
    EXPECT_EQ(timeline.newRequests(),
              (std::vector<std::string>{signIn, get("sessions?date_end%3E%3D2026-05-02T22:00:00"),
                                        get("meetings?year=2026"), get("session_result?session_key=11280"),
                                        get("drivers?session_key=11280")}));
}

TEST_F(OpenF1ProviderTest, ACancelledFetchEndsWithACancellationError) {
    // The gate holds back the reply, so the fetch is certain to be waiting when the signal arrives
    // and cannot finish first.
    auto gate = std::make_shared<testing::ReplyGate>();
    timeline.answerOnce("/v1/sessions?", Reply::ok(sessionsBody({recordedRace()})).heldBy(gate));
    asio::cancellation_signal signal;
    // Started on the shared pool with a future instead of through live(), which would block this
    // thread until the fetch had ended and leave no chance to cancel it.
    auto call = asio::co_spawn(sharedPool(), provider->fetchLive({}),
                               asio::bind_cancellation_slot(signal.slot(), asio::use_future));
    // A signal sent before the request has reached the gate could meet a fetch that is not waiting
    // yet, and the outcome would depend on timing.
    ASSERT_TRUE(gate->waitForWaiting(1));
    signal.emit(asio::cancellation_type::terminal);
    // The limit on the wait turns a fetch that ignores the signal into a test failure where get()
    // alone would hang.
    ASSERT_EQ(call.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    EXPECT_THROW(call.get(), CancellationError);

    // Nothing was kept: the next fetch asks again, and goes through.
    timeline.newRequests();
    EXPECT_EQ(ids(upcoming()), std::vector<std::string>{"openf1:f1-11280-race"});
    // The list is asked for again, so the cancelled attempt left neither a list nor a failure
    // behind that would hold a new request back.
    EXPECT_EQ(timeline.newRequests().front(), get("sessions?date_end%3E%3D2026-04-30T00:00:00"));
}

TEST_F(OpenF1ProviderTest, BrokenTimingAnswersBackTheSourceOffAndKeepWhatIsShown) {
    const Instant start = raceStart + 600;
    const std::string positions = miamiData("position.json");
    const std::string timingPaths[] = {"/v1/position?", "/v1/intervals?", "/v1/laps?"};
    // Each broken form of the position answer gets its own clock, transport and provider, because
    // back-off and kept items from one row would distort the next.
    for (const auto& row : testing::badAnswers(positions)) {
        SCOPED_TRACE(row.name);
        const auto steps = std::make_shared<testing::ManualClock>(start);
        const auto transport = std::make_shared<testing::ScriptedTransport>();
        transport->always("/v1/sessions?", Reply::ok(sessionsBody({recordedRace()})));
        transport->always("/v1/meetings?", Reply::ok(meetings));
        transport->always("/v1/drivers?", Reply::ok(miamiData("drivers.json")));
        transport->always("/token", Reply::ok(token));
        transport->always("/v1/session_result?", Reply::withStatus(404));
        transport->always(timingPaths[0], Reply::ok(positions));
        transport->always(timingPaths[1], Reply::ok(miamiData("intervals-excerpt.json")));
        transport->always(timingPaths[2], Reply::ok(miamiData("laps-excerpt.json")));
        // A spacing of 0 lets requests follow one another without a wait, since this clock moves
        // only when the test sets it. The same clock serves for the time of day and for measuring
        // intervals.
        const auto signedIn = std::make_shared<OpenF1Provider>(
            transport, 0, [steps] { return steps->now(); },
            []() -> Task<std::optional<OpenF1Credentials>> { co_return account; }, "http://live.test", steps);
        testing::SteppedScheduler scheduler({std::make_shared<SportsSource>(signedIn, std::vector<Follow>{})},
                                            steps);
        // The first pass must succeed, as it supplies both the items that have to survive and the
        // time of the last success.
        const FeedSnapshot shown = scheduler.pass();
        ASSERT_EQ(shown.items.size(), 1u); // the race, live
        // Remembered to prove that the second pass really asked again. Unchanged items would
        // otherwise also fit a pass that did nothing.
        const size_t requests = transport->requestCount();

        // From now on every timing answer is broken.
        for (const auto& path : timingPaths)
            transport->always(path, Reply::ok(row.body));
        // Jumps to the moment the scheduler itself has planned, so the second pass is due and not
        // skipped.
        steps->set(*scheduler.nextWake());
        const FeedSnapshot after = scheduler.pass();
        EXPECT_GT(transport->requestCount(), requests);
        // A failed fetch must not clear what the user sees: the race stays as the first pass left
        // it.
        testing::expectSameItems(shown, after);
        const SourceStatus& status = after.sources.at("openf1");
        EXPECT_EQ(status.lastError, "malformed(\"not valid JSON\")");
        // This is the first failure in a row, so the wait is the base value, counted from the
        // failed pass.
        EXPECT_EQ(status.retryAt, steps->now() + Backoff::base);
        // The time of the last success stays at the first pass, which shows how old the items on
        // display are.
        EXPECT_EQ(status.lastSuccess, start);
    }
}

} // namespace
} // namespace corvane
