/*
 * Checks how the OpenF1 client builds its addresses, signs in, spaces its data requests and
 * answers refusals. Wall time is passed into the calls and governs the cached token and the lock
 * on anonymous requests, while spacing runs on a monotonic clock moved by hand. bearer() fetches
 * or reuses a token for list(); a refusal there drops the token, or sets the lock when none was
 * sent. State carries over between calls, so the monotonic clock has to be stepped before another
 * spaced data request, or the call waits until it times out.
 */
#include "sports/providers/openf1/OpenF1Client.h"

#include "engine/http/SourceError.h"
#include "tests/sports/providers/openf1/OpenF1Fixtures.h"
#include "tests/support/AsyncTest.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ManualClock.h"
#include "tests/support/ReplyGate.h"
#include "tests/support/ScriptedTransport.h"

#include <asio/bind_cancellation_slot.hpp>
#include <asio/cancellation_signal.hpp>
#include <asio/use_future.hpp>
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <future>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace corvane {
namespace {

using namespace std::chrono_literals;
using testing::isoInstant;
using testing::LogCapture;
using testing::ManualClock;
using testing::openF1Data;
using testing::ReplyGate;
using testing::ScriptedTransport;
using Reply = ScriptedTransport::Reply;
using Flexible = OpenF1::Flexible;

// Both values hold characters that have to be escaped in a form body, so a sign-in with this
// account also tests the escaping.
const OpenF1Credentials account{"ana@example.org", "p+ss w&rd=1"};
const std::string tokenAnswer = R"({"access_token":"tok-1","expires_in":"3600","token_type":"bearer"})";
// Already percent-encoded: %3E%3D is >=. The client must send it as it stands; encoding it again
// would turn each % into %25.
const std::string lapsPath = "laps?session_key=9&date_start%3E%3D2026-05-03T17:27:00";

std::string lapRows(int count) {
    std::string rows = "[";
    for (int i = 1; i <= count; ++i)
        rows += (i > 1 ? "," : "") + std::string(R"({"lap_number":)") + formatInteger(i) + "}";
    return rows + "]";
}

std::vector<int64_t> lapNumbers(const std::vector<OpenF1::Lap>& laps) {
    std::vector<int64_t> out;
    for (const auto& lap : laps)
        out.push_back(lap.lapNumber);
    return out;
}

class OpenF1ClientTest : public ::testing::Test {
protected:
    // A client made here starts without a token, a lock or an earlier request, but shares the
    // transport and the monotonic clock, so request counts run on. The clock handed to the HTTP
    // client is fixed at 0; the wall times that matter are passed in with the calls.
    OpenF1Client makeClient(std::string base = "http://live.test", double spacing = 0.4) {
        return OpenF1Client(HTTPClient(transport, [] { return Instant(0); }), std::move(base), spacing,
                            monotonic);
    }

    // Runs one operation on the client's strand; a pacing wait nobody ends fails it.
    template <class T>
    T run(Task<T> task) {
        // Running on the strand keeps the client's state free of concurrent use. The limit of ten
        // seconds is needed because the manual clock does not move by itself, so a call that waits
        // for its spacing would hang.
        return testing::syncWait(std::move(task), strand, std::chrono::seconds(10));
    }

    std::vector<OpenF1::Lap> laps(std::optional<std::string> token = std::nullopt, Instant when = at()) {
        return run(client.list<OpenF1::Lap>(lapsPath, std::move(token), when));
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

    static Instant at() { return isoInstant("2026-05-03T17:30:00Z"); }

    std::shared_ptr<ScriptedTransport> transport = std::make_shared<ScriptedTransport>();
    std::shared_ptr<ManualClock> monotonic = std::make_shared<ManualClock>(Instant(1000));
    Executor strand = makeStrand();
    // Must come after the transport and the monotonic clock, which makeClient reads while members
    // are being initialised in order.
    OpenF1Client client = makeClient();
};

TEST_F(OpenF1ClientTest, ThePathsOfTheSevenEndpoints) {
    const Instant now = isoInstant("2026-05-03T17:30:00.750Z");
    struct Row {
        std::string path;
        const char* expected;
    };
    // The windows are fixed offsets from the given time: a day back for sessions, 20 s for
    // intervals (17:30:00 gives 17:29:40) and three minutes for laps (17:27:00). Fractions are cut
    // off, not rounded, so .750 does not become the next second. Position asks for rows strictly
    // after its date, the others from theirs on.
    const Row rows[] = {
        {OpenF1Client::sessionsPath(now), "sessions?date_end%3E%3D2026-05-02T17:30:00"},
        {OpenF1Client::meetingsPath(2026), "meetings?year=2026"},
        {OpenF1Client::resultPath(11280), "session_result?session_key=11280"},
        {OpenF1Client::driversPath(11280), "drivers?session_key=11280"},
        {OpenF1Client::positionPath(11280, std::nullopt), "position?session_key=11280"},
        {OpenF1Client::positionPath(11280, isoInstant("2026-05-03T16:06:48.382Z")),
         "position?session_key=11280&date%3E2026-05-03T16:06:48"},
        {OpenF1Client::intervalsPath(11280, now),
         "intervals?session_key=11280&date%3E%3D2026-05-03T17:29:40"},
        {OpenF1Client::lapsPath(11280, now), "laps?session_key=11280&date_start%3E%3D2026-05-03T17:27:00"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.expected);
        EXPECT_EQ(row.path, row.expected);
    }

    // On the wire, under the data prefix, the query exactly as built; a base's
    // trailing slash is not doubled.
    client = makeClient("http://live.test:8080/");
    transport->enqueue(Reply::ok("[]"));
    run(client.list<OpenF1::Position>(OpenF1Client::positionPath(7, at()), std::nullopt, at()));
    const HTTPRequest sent = transport->request(0);
    EXPECT_EQ(sent.method, "GET");
    EXPECT_EQ(sent.url.string(),
              "http://live.test:8080/v1/position?session_key=7&date%3E2026-05-03T17:30:00");
    EXPECT_FALSE(sent.headers.contains("Authorization"));
    EXPECT_FALSE(sent.body);
}

TEST_F(OpenF1ClientTest, ARequestWithATokenCarriesItAsABearer) {
    transport->enqueue(Reply::ok(lapRows(2)));
    EXPECT_EQ(lapNumbers(laps("tok-1")), (std::vector<int64_t>{1, 2}));
    EXPECT_EQ(transport->request(0).headers.value("Authorization"), "Bearer tok-1");
    EXPECT_EQ(transport->request(0).url.string(), "http://live.test/v1/" + lapsPath);
}

TEST_F(OpenF1ClientTest, SignInPostsTheAccountAsAForm) {
    transport->enqueue("/token", Reply::ok(tokenAnswer));
    EXPECT_EQ(run(client.bearer(account, at())), "tok-1");

    ASSERT_EQ(transport->requestCount(), 1u);
    const HTTPRequest sent = transport->request(0);
    EXPECT_EQ(sent.method, "POST");
    EXPECT_EQ(sent.url.string(), "http://live.test/token");
    EXPECT_EQ(sent.timeout, 60);
    EXPECT_EQ(sent.headers.value("Content-Type"), "application/x-www-form-urlencoded");
    EXPECT_FALSE(sent.headers.contains("Authorization"));
    // A space becomes %20 and not +, and a real + becomes %2B, so a reader that takes + for a
    // space still gets the value that was meant.
    EXPECT_EQ(sent.body, "username=ana%40example.org&password=p%2Bss%20w%26rd%3D1");
    EXPECT_EQ(client.cachedToken(), (OpenF1Client::Token{"tok-1", at() + 3600}));
    // A sign-in is not a data request: it is not paced.
    EXPECT_FALSE(client.lastRequest());
}

TEST_F(OpenF1ClientTest, FormBodiesKeepEveryCharacterOfBothValues) {
    struct Row {
        OpenF1Credentials account;
        const char* body;
    };
    // The percent sign is escaped as well, so %41 is sent as %2541 and is not read back as A. A
    // letter outside ASCII goes out byte by byte in UTF-8: ë is C3 AB. Empty values keep their
    // field names.
    const Row rows[] = {
        {{"ana", "a+b"}, "username=ana&password=a%2Bb"},
        {{"ana", "a b"}, "username=ana&password=a%20b"},
        {{"ana", "a&password=evil"}, "username=ana&password=a%26password%3Devil"},
        {{"a&b=c", "x"}, "username=a%26b%3Dc&password=x"},
        {{"zoë", "%41?#/"}, "username=zo%C3%AB&password=%2541%3F%23%2F"},
        {{"", ""}, "username=&password="},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.body);
        const std::string body = OpenF1Client::formBody(row.account);
        EXPECT_EQ(body, row.body);
        // The one bare & is the separator between the two fields; an & inside a value is escaped
        // and so cannot start a third field.
        EXPECT_EQ(std::count(body.begin(), body.end(), '&'), 1);
    }
}

TEST_F(OpenF1ClientTest, ATokenIsReusedWhileItHasMoreThanAMinuteLeft) {
    transport->always("/token", Reply::ok(tokenAnswer));
    run(client.bearer(account, at()));
    // Expiring 61 s after the request: reused.
    EXPECT_EQ(run(client.bearer(account, at() + 3539)), "tok-1");
    EXPECT_EQ(transport->requestCount(), 1u);
    // Expiring exactly 60 s after: a new sign-in, timed from this request.
    run(client.bearer(account, at() + 3540));
    EXPECT_EQ(transport->requestCount(), 2u);
    // The new expiry counts from the second request: 3540 + 3600 = 7140 s after the first. That
    // leaves 3540 s at the next call below, well over a minute.
    EXPECT_EQ(client.cachedToken()->expires, at() + 3540 + 3600);
    // Any account is served by the cached token.
    EXPECT_EQ(run(client.bearer(OpenF1Credentials{"other", "x"}, at() + 3600)), "tok-1");
    EXPECT_EQ(transport->requestCount(), 2u);
}

TEST_F(OpenF1ClientTest, TokenLifetimes) {
    const double year = 31536000;
    struct Row {
        const char* name;
        std::optional<Flexible> expiresIn;
        double lifetime;
    };
    // A number, or a text that reads as one from end to end, is taken as it is, even zero or
    // below, which gives a token that has already expired. A missing, unreadable or non-finite
    // value falls back to an hour, and one leading blank is enough to make a text unreadable. A
    // value above a year is capped, such as 3.2e9 s, about 101 years.
    const Row rows[] = {
        {"a number", Flexible::number(7200), 7200},
        {"a fraction", Flexible::number(90.5), 90.5},
        {"a text that reads", Flexible::text("7200"), 7200},
        {"a decimal text", Flexible::text("1800.5"), 1800.5},
        {"a text that does not", Flexible::text("an hour"), 3600},
        {"a text with blanks", Flexible::text(" 7200"), 3600},
        {"a list", Flexible::list({7200.0}), 3600},
        {"nothing", std::nullopt, 3600},
        {"no time at all", Flexible::number(0), 0},
        {"already over", Flexible::number(-5), -5},
        {"endless", Flexible::number(std::numeric_limits<double>::infinity()), 3600},
        {"not a number", Flexible::number(std::nan("")), 3600},
        {"a century", Flexible::number(3.2e9), year},
        {"a century in text", Flexible::text("3200000000"), year},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(OpenF1Client::lifetime(row.expiresIn), row.lifetime);
    }

    // A lifetime of a minute or less signs in again on the next call.
    transport->always("/token", Reply::ok(R"({"access_token":"short","expires_in":60})"));
    run(client.bearer(account, at()));
    run(client.bearer(account, at()));
    EXPECT_EQ(transport->requestCount(), 2u);
}

TEST_F(OpenF1ClientTest, AFailedSignInKeepsTheCacheAndTheLock) {
    // Lives for 100 s, so 50 s later it has not expired but has too little left to be reused, and
    // each row below has to sign in.
    transport->enqueue("/token", Reply::ok(R"({"access_token":"old","expires_in":100})"));
    run(client.bearer(account, at()));
    transport->enqueue(Reply::withStatus(401));
    failure([&] { laps(std::nullopt, at()); });
    const auto lock = client.lockedUntil();
    ASSERT_TRUE(lock);

    struct Row {
        const char* name;
        Reply reply;
        SourceError expected;
    };
    const Row rows[] = {
        {"refused", Reply::withStatus(401, R"({"detail":"Invalid username or password"})"),
         SourceError::unauthorized()},
        {"forbidden", Reply::withStatus(403), SourceError::unauthorized()},
        {"server error", Reply::withStatus(500), SourceError::http(500)},
        {"rate limited", Reply::withStatus(429).withHeader("Retry-After", "30"),
         SourceError::rateLimited(30.0)},
        {"offline", Reply::failure(TransportError("offline")), SourceError::network("offline")},
        {"no token in the answer", Reply::ok(R"({"detail":"ok"})"),
         SourceError::malformed("missing access_token at ")},
        {"not JSON", Reply::ok("<html>"), SourceError::malformed("not valid JSON")},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        transport->enqueue("/token", row.reply);
        // Within a minute of expiry, so a sign-in is due.
        EXPECT_EQ(failure([&] { run(client.bearer(account, at() + 50)); }), row.expected);
        EXPECT_EQ(client.cachedToken(), (OpenF1Client::Token{"old", at() + 100}));
        EXPECT_EQ(client.lockedUntil(), lock);
    }

    client = makeClient("http://live test");
    EXPECT_EQ(failure([&] { run(client.bearer(account, at())); }), SourceError::malformed("bad token URL"));
}

TEST_F(OpenF1ClientTest, AReadersLinesThatDoNotReadAreDroppedAndCountedOnce) {
    LogCapture log;
    transport->enqueue(Reply::ok(R"([{"lap_number":1},{"lap_number":"2"},{"lap_number":3},{"lap_number":4},)"
                                 R"({"lap_number":5},{},{"lap_number":6},{"lap_number":7},{"lap_number":8},)"
                                 R"({"lap_number":9}])"));
    // Ten rows, two dropped: the text "2" is not accepted as a lap number, and the empty object
    // has none. The rows around them are kept in order.
    EXPECT_EQ(lapNumbers(laps()), (std::vector<int64_t>{1, 3, 4, 5, 6, 7, 8, 9}));
    EXPECT_EQ(log.messages(LogCategory::providers),
              std::vector<std::string>{"OpenF1: dropped 2 unreadable rows from " + lapsPath});
    ASSERT_EQ(log.records().size(), 1u);
    EXPECT_EQ(log.records()[0].level, LogLevel::error);

    // One second is more than the 0.4 s spacing; without the step the next request would wait on a
    // clock that stands still.
    monotonic->advance(1);
    transport->enqueue(Reply::ok("[]"));
    EXPECT_TRUE(laps().empty());
    EXPECT_EQ(log.records().size(), 1u);
}

TEST_F(OpenF1ClientTest, ErrorsOfDataRequests) {
    LogCapture log;
    struct Row {
        const char* name;
        Reply reply;
        std::optional<SourceError> expected; // absent: no rows
    };
    const Row rows[] = {
        {"nothing found", Reply::withStatus(404, openF1Data("error-404-no-results.json")), std::nullopt},
        {"server error", Reply::withStatus(500), SourceError::http(500)},
        {"bad gateway", Reply::withStatus(502, "<html>"), SourceError::http(502)},
        {"rate limited", Reply::withStatus(429).withHeader("Retry-After", "30"),
         SourceError::rateLimited(30.0)},
        {"offline", Reply::failure(TransportError("offline")), SourceError::network("offline")},
        {"not an array", Reply::ok(R"({"detail":"x"})"), SourceError::malformed("wrong type at ")},
        {"not JSON", Reply::ok("<html>"), SourceError::malformed("not valid JSON")},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        monotonic->advance(1);
        transport->enqueue(row.reply);
        for (const bool withToken : {false, true}) {
            // The reply queued above is used up by the pass without a token, so this pass needs
            // its own, and its own step of the clock.
            if (withToken) {
                monotonic->advance(1);
                transport->enqueue(row.reply);
            }
            const std::optional<std::string> token =
                withToken ? std::optional<std::string>("tok-1") : std::nullopt;
            if (row.expected) {
                EXPECT_EQ(failure([&] { laps(token); }), *row.expected);
            } else {
                EXPECT_TRUE(laps(token).empty());
            }
        }
        // None of these touches the token or the lock.
        EXPECT_FALSE(client.lockedUntil());
    }
    // A 404 is nothing to report.
    EXPECT_TRUE(log.records().empty());
}

TEST_F(OpenF1ClientTest, ARefusedAnonymousRequestLocksAnonymousRequestsForFiveMinutes) {
    transport->enqueue(Reply::withStatus(401, openF1Data("error-401-live-session-restricted.json")));
    EXPECT_EQ(failure([&] { laps(std::nullopt, at()); }), SourceError::unauthorized());
    EXPECT_EQ(client.lockedUntil(), at() + 300);
    ASSERT_EQ(transport->requestCount(), 1u);
    const auto paced = client.lastRequest();

    // Refused here: nothing sent, nothing paced.
    monotonic->advance(0.1);
    // Only 0.1 s has passed, less than the spacing, so this call would wait if the client paced
    // before checking the lock. The check has to come first, and the call ends without touching
    // the transport or the time of the last request.
    EXPECT_EQ(failure([&] { laps(std::nullopt, at() + 299); }), SourceError::unauthorized());
    EXPECT_EQ(transport->requestCount(), 1u);
    EXPECT_EQ(client.lastRequest(), paced);
    EXPECT_EQ(client.lockedUntil(), at() + 300);

    // A request with a token ignores the lock.
    monotonic->advance(1);
    transport->enqueue(Reply::ok(lapRows(1)));
    EXPECT_EQ(laps("tok-1", at() + 100).size(), 1u);
    EXPECT_EQ(transport->requestCount(), 2u);

    // Once it has run out anonymous requests go out again.
    monotonic->advance(1);
    transport->enqueue(Reply::ok(lapRows(3)));
    EXPECT_EQ(laps(std::nullopt, at() + 300).size(), 3u);
    EXPECT_EQ(transport->requestCount(), 3u);
    // The end stays stored after it has passed; whether a lock holds is decided by comparing it
    // with the time of the call, so nothing has to clear it. At exactly 300 s it no longer holds.
    EXPECT_EQ(client.lockedUntil(), at() + 300);
}

TEST_F(OpenF1ClientTest, ALockIsNeverMovedBack) {
    // Without spacing the second request can go out while the first is still waiting for its
    // reply.
    client = makeClient("http://live.test", 0);
    // A request stamped earlier is still out when a later one is refused.
    auto gate = std::make_shared<ReplyGate>();
    transport->enqueue(Reply::withStatus(401).heldBy(gate));
    auto earlier =
        asio::co_spawn(strand, client.list<OpenF1::Lap>(lapsPath, std::nullopt, at()), asio::use_future);
    // Waits until the first request has taken the held reply; otherwise the second might take it
    // and the two would swap answers.
    ASSERT_TRUE(gate->waitForWaiting(1));
    transport->enqueue(Reply::withStatus(403));
    failure([&] { laps(std::nullopt, at() + 100); });
    EXPECT_EQ(client.lockedUntil(), at() + 400);

    gate->open();
    ASSERT_EQ(earlier.wait_for(10s), std::future_status::ready);
    EXPECT_THROW(earlier.get(), SourceError);
    // The earlier request would put the end at 300 s, before the 400 s already stored, and the
    // later end wins.
    EXPECT_EQ(client.lockedUntil(), at() + 400);
    EXPECT_TRUE(client.isLocked(at() + 399));
    EXPECT_FALSE(client.isLocked(at() + 400));
}

TEST_F(OpenF1ClientTest, ARefusedTokenIsDroppedAndTheLockLeftAlone) {
    transport->enqueue("/token", Reply::ok(tokenAnswer));
    const std::string token = run(client.bearer(account, at()));
    transport->enqueue(Reply::withStatus(403));
    EXPECT_EQ(failure([&] { laps(token); }), SourceError::unauthorized());
    EXPECT_FALSE(client.cachedToken());
    EXPECT_FALSE(client.lockedUntil());

    transport->enqueue("/token", Reply::ok(R"({"access_token":"tok-2"})"));
    // The first token would have had 3590 s left at this point, so signing in again proves that it
    // was dropped and had not just run out.
    EXPECT_EQ(run(client.bearer(account, at() + 10)), "tok-2");
    EXPECT_EQ(transport->requestCount(), 3u);
}

TEST_F(OpenF1ClientTest, AnAddressThatIsNoURLFailsBeforeAnythingGoesOut) {
    client = makeClient("http://live test");
    EXPECT_EQ(failure([&] { laps(); }), SourceError::malformed("bad URL " + lapsPath));
    EXPECT_EQ(transport->requestCount(), 0u);
    EXPECT_FALSE(client.lastRequest());
}

TEST_F(OpenF1ClientTest, DataRequestsAreSpacedOnTheMonotonicClock) {
    transport->always("/v1/laps", Reply::ok(lapRows(1)));
    // The first request never waits.
    laps();
    EXPECT_EQ(client.lastRequest(), Instant(1000));

    // 100 ms later: waits for the other 300 ms.
    monotonic->advance(0.1);
    auto second =
        asio::co_spawn(strand, client.list<OpenF1::Lap>(lapsPath, std::nullopt, at()), asio::use_future);
    // The wait is measured from the last request, 1000 + 0.4, not from the moment of the call at
    // 1000.1, so 0.3 s remain.
    ASSERT_TRUE(monotonic->waitForDeadlines({Instant(1000.4)}));
    EXPECT_EQ(transport->requestCount(), 1u);
    monotonic->advance(0.3);
    ASSERT_EQ(second.wait_for(10s), std::future_status::ready);
    EXPECT_EQ(second.get().size(), 1u);
    EXPECT_EQ(transport->requestCount(), 2u);
    EXPECT_EQ(client.lastRequest(), Instant(1000.4));

    // 500 ms later: no wait. The wall clock plays no part.
    monotonic->advance(0.5);
    laps(std::nullopt, at() - 86400);
    EXPECT_EQ(transport->requestCount(), 3u);
    EXPECT_EQ(client.lastRequest(), Instant(1000.9));

    // Without spacing nothing ever waits.
    client = makeClient("http://live.test", 0);
    laps();
    laps();
    EXPECT_EQ(transport->requestCount(), 5u);
}

TEST_F(OpenF1ClientTest, ACancelledWaitSendsAndCountsNothing) {
    transport->always("/v1/laps", Reply::ok(lapRows(1)));
    laps();
    asio::cancellation_signal cancel;
    auto waiting = asio::co_spawn(strand, client.list<OpenF1::Lap>(lapsPath, std::nullopt, at()),
                                  asio::bind_cancellation_slot(cancel.slot(), asio::use_future));
    // Cancelling before the call has gone to sleep would test another path, so the test waits for
    // the sleeper first.
    ASSERT_TRUE(monotonic->waitForSleepers(1));
    // Emitted from the strand the coroutine runs on, because a cancellation signal must not be
    // raised while its slot is being used on another thread.
    asio::post(strand, [&] { cancel.emit(asio::cancellation_type::terminal); });
    ASSERT_EQ(waiting.wait_for(10s), std::future_status::ready);
    EXPECT_THROW(waiting.get(), CancellationError);
    EXPECT_EQ(transport->requestCount(), 1u);
    // The time of the last request is set when a request goes out, not when its wait begins, so a
    // cancelled wait leaves the old time and does not push the next request back.
    EXPECT_EQ(client.lastRequest(), Instant(1000));
}

// Whatever happens, the account, the token and the header stay out of every log
// line and every error text.
TEST_F(OpenF1ClientTest, SecretsNeverReachALogLineOrAnError) {
    LogCapture log;
    std::vector<std::string> texts;
    const auto collect = [&](auto call) {
        try {
            call();
        } catch (const std::exception& error) {
            texts.push_back(error.what());
        }
    };
    transport->enqueue("/token", Reply::withStatus(401, R"({"detail":"Invalid password p+ss w&rd=1"})"));
    collect([&] { run(client.bearer(account, at())); });
    // The lifetime is an object, which the client cannot read, so the sign-in fails and nothing is
    // cached. The next call therefore does reach the transport.
    transport->enqueue("/token", Reply::ok(R"({"access_token":"tok-1","expires_in":{"s":1}})"));
    collect([&] { run(client.bearer(account, at())); });
    transport->enqueue("/token", Reply::failure(TransportError("connection reset")));
    collect([&] { run(client.bearer(account, at())); });
    transport->enqueue("/token", Reply::ok(tokenAnswer));
    collect([&] { run(client.bearer(account, at())); });
    for (const auto& reply : {Reply::withStatus(403), Reply::ok(R"({"x":1})"), Reply::ok("[{},{}]")}) {
        monotonic->advance(1);
        transport->enqueue(reply);
        collect([&] { laps("tok-1"); });
    }
    // Three failed sign-ins, the 403 and the reply that is not an array. The last reply throws
    // nothing: its two empty rows are dropped and leave a log record.
    EXPECT_EQ(texts.size(), 5u);
    // Makes sure there are log lines to search; on an empty log the check below would cover the
    // error texts alone.
    EXPECT_FALSE(log.records().empty());

    for (const auto& record : log.records())
        texts.push_back(record.message);
    for (const auto& text : texts) {
        SCOPED_TRACE(text);
        // The account's values are searched for in plain and in form-encoded spelling, since the
        // first could come from the account and the second from the request body.
        for (const char* secret : {"p+ss", "p%2Bss", "tok-1", "Bearer", "password", "ana@", "ana%40"})
            EXPECT_EQ(text.find(secret), std::string::npos) << secret;
    }
}

} // namespace
} // namespace corvane
