/*
 * Drives the HTTP client against a scripted transport, which hands out queued replies and records
 * the requests it was given. A reply's status, headers or exception goes through the client and
 * comes out as a body or as a SourceError, while cancellation keeps a path of its own. Gates hold
 * a reply back so that overlapping and cancelled calls can be tested without sleeping. The static
 * helpers for Retry-After, HTTP dates and JSON decoding are tested directly, with the current time
 * passed in where it matters.
 */
#include "engine/http/HTTPClient.h"

#include "tests/support/AsyncTest.h"
#include "tests/support/ScriptedTransport.h"
#include "tests/support/TestData.h"

#include <asio/bind_cancellation_slot.hpp>
#include <asio/cancellation_signal.hpp>
#include <asio/error.hpp>
#include <asio/use_future.hpp>
#include <gtest/gtest.h>

#include <future>
#include <system_error>
#include <variant>

namespace corvane {
namespace {

using testing::ReplyGate;
using testing::ScriptedTransport;
using Reply = ScriptedTransport::Reply;

// The text must be a valid absolute URL, because the parse result is dereferenced unchecked.
Url url(const char* text) {
    return *Url::parse(text);
}

// A body, or the SourceError a call failed with.
using Outcome = std::variant<std::string, SourceError>;

// Blocks until the task ends. Only a SourceError becomes a value; anything else, cancellation
// included, leaves this function and fails the calling test.
Outcome outcomeOf(Task<std::string> task) {
    try {
        return testing::syncWait(std::move(task));
    } catch (const SourceError& error) {
        return error;
    }
}

// The "body " prefix keeps a body from being mistaken for an error description, and comparing
// strings makes a failed row readable.
std::string describe(const Outcome& outcome) {
    if (auto* body = std::get_if<std::string>(&outcome))
        return "body " + *body;
    return std::get<SourceError>(outcome).description();
}

// GoogleTest builds a new fixture for each test, so queued replies and recorded requests do not
// carry over.
class HTTPClientTest : public ::testing::Test {
protected:
    // Declared before the client because members are initialised in this order and the client's
    // initialiser uses it. The test keeps its own pointer to queue replies and inspect requests.
    std::shared_ptr<ScriptedTransport> transport = std::make_shared<ScriptedTransport>();
    // A fixed time in place of the real clock, so that a Retry-After date yields an exact number
    // of seconds.
    Instant now = *HTTPClient::parseHTTPDate("Wed, 21 Oct 2015 07:28:00 GMT");
    HTTPClient client{transport, [this] {
                          return now;
                      }};
};

TEST_F(HTTPClientTest, MapsStatusesToBodiesAndErrors) {
    struct Row {
        const char* name;
        Reply reply;
        Outcome expected;
    };
    // A real error body, to show that the text of a 401 does not reach the result: the expected
    // error has no payload.
    const std::string restricted =
        testing::readTestData("realdata/openf1/error-401-live-session-restricted.json");
    // Success is 200 to 299, with 199 and 300 as the neighbours just outside. 401 and 403 share
    // one error. Retry-After counts only for 429, so the 503 row ignores its header. The date row
    // is ten seconds after the fixture's time and gives 10, and an unreadable header gives a rate
    // limit without a delay.
    Row rows[] = {
        {"199", Reply::withStatus(199, "x"), SourceError::http(199)},
        {"200", Reply::ok("{\"a\":1}"), std::string("{\"a\":1}")},
        {"299", Reply::withStatus(299, "last"), std::string("last")},
        {"300", Reply::withStatus(300), SourceError::http(300)},
        {"304", Reply::withStatus(304), SourceError::http(304)},
        {"401 with the service's body", Reply::withStatus(401, restricted), SourceError::unauthorized()},
        {"403", Reply::withStatus(403), SourceError::unauthorized()},
        {"404", Reply::withStatus(404), SourceError::http(404)},
        {"429 without Retry-After", Reply::withStatus(429), SourceError::rateLimited(std::nullopt)},
        {"429 with seconds", Reply::withStatus(429).withHeader("Retry-After", "30"),
         SourceError::rateLimited(30)},
        {"429 with a lower-case name and spaces", Reply::withStatus(429).withHeader("retry-after", " 120 "),
         SourceError::rateLimited(120)},
        {"429 with a date", Reply::withStatus(429).withHeader("Retry-After", "Wed, 21 Oct 2015 07:28:10 GMT"),
         SourceError::rateLimited(10)},
        {"429 with nonsense", Reply::withStatus(429).withHeader("Retry-After", "soon"),
         SourceError::rateLimited(std::nullopt)},
        {"503", Reply::withStatus(503).withHeader("Retry-After", "30"), SourceError::http(503)},
    };
    for (auto& row : rows) {
        SCOPED_TRACE(row.name);
        // The reply has to be queued before the call, and moving it out is why the rows are not
        // const.
        transport->enqueue(std::move(row.reply));
        EXPECT_EQ(describe(outcomeOf(client.get(url("https://api.example.com/x")))), describe(row.expected));
    }
}

TEST_F(HTTPClientTest, MapsTransportFailures) {
    struct Row {
        const char* name;
        Reply reply;
        Outcome expected;
    };
    // Failures that are not already a SourceError become network errors. The thrown int has no
    // message to take over, so a fixed text stands in for it.
    Row rows[] = {
        {"a source error passes unchanged", Reply::failure(SourceError::malformed("bad token URL")),
         SourceError::malformed("bad token URL")},
        {"a transport error keeps its text", Reply::failure(TransportError("Couldn't connect to server (h)")),
         SourceError::network("Couldn't connect to server (h)")},
        {"any other error gives its own text", Reply::failure(std::runtime_error("boom")),
         SourceError::network("boom")},
        {"something that is no exception class", Reply::failure(std::make_exception_ptr(42)),
         SourceError::network("unknown error")},
    };
    for (auto& row : rows) {
        SCOPED_TRACE(row.name);
        transport->enqueue(std::move(row.reply));
        EXPECT_EQ(describe(outcomeOf(client.get(url("https://api.example.com/x")))), describe(row.expected));
    }
}

TEST_F(HTTPClientTest, CancellationIsNeverASourceError) {
    struct Row {
        const char* name;
        std::exception_ptr error;
    };
    const Row rows[] = {
        {"the transport's own", std::make_exception_ptr(CancellationError())},
        // asio refuses the co_await of a coroutine already cancelled with operation_aborted.
        {"asio's", std::make_exception_ptr(std::system_error(asio::error::operation_aborted))},
    };
    const Executor strand = makeStrand();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The client lets it pass as it came...
        transport->enqueue(Reply::failure(row.error));
        // Returning a body or throwing a SourceError both fail the row. The original exception
        // type is allowed here, so isCancellation has to recognise asio's operation_aborted as
        // well as CancellationError.
        try {
            testing::syncWait(client.get(url("https://a.example/x")));
            ADD_FAILURE() << "fetched";
        } catch (const SourceError& error) {
            ADD_FAILURE() << "reported as " << error.description();
        } catch (const std::exception& error) {
            EXPECT_TRUE(isCancellation(error));
        }
        // ...and an actor's operation reports it as CancellationError.
        transport->enqueue(Reply::failure(row.error));
        // Callers of the strand wrapper see a single type: the system_error row must also arrive
        // as CancellationError.
        EXPECT_THROW(testing::syncWait(onStrand(strand, client.get(url("https://a.example/x")))),
                     CancellationError);
    }
}

TEST_F(HTTPClientTest, GetSendsAGETWithTheHeadersGiven) {
    transport->enqueue(Reply::ok("ok"));
    // The first two names differ only in letter case, so they are one header and the later value
    // wins. Three entries therefore leave two headers, with "Bearer two" sent.
    const HTTPHeaders headers{
        {"authorization", "Bearer one"}, {"Authorization", "Bearer two"}, {"X-Trace", "7"}};
    EXPECT_EQ(
        std::get<std::string>(outcomeOf(client.get(url("https://api.example.com/v2/ltp?i=NSE_EQ"), headers))),
        "ok");
    ASSERT_EQ(transport->requestCount(), 1u);
    const HTTPRequest sent = transport->request(0);
    EXPECT_EQ(sent.method, "GET");
    EXPECT_EQ(sent.url.string(), "https://api.example.com/v2/ltp?i=NSE_EQ");
    // No timeout was given to get(), so this is the default of a request.
    EXPECT_EQ(sent.timeout, 60);
    EXPECT_FALSE(sent.body);
    ASSERT_EQ(sent.headers.size(), 2u);
    EXPECT_EQ(sent.headers.value("AUTHORIZATION"), "Bearer two");
    EXPECT_EQ(sent.headers.value("x-trace"), "7");
}

TEST_F(HTTPClientTest, SendPassesTheWholeRequest) {
    transport->enqueue(Reply::ok("{}"));
    HTTPRequest request(url("https://api.example.com/token"), "POST");
    request.headers.set("Content-Type", "application/x-www-form-urlencoded");
    request.body = "username=a&password=b";
    request.timeout = 20;
    testing::syncWait(client.send(request));
    // Comparing whole requests also catches a change to a part the test did not set.
    EXPECT_EQ(transport->request(0), request);
}

TEST_F(HTTPClientTest, OverlappingRequestsCompleteInTheirOwnTime) {
    auto gate = std::make_shared<ReplyGate>();
    // These replies are bound to a path, so each request gets its own whichever arrives first.
    transport->enqueue("/slow", Reply::ok("slow").heldBy(gate));
    transport->enqueue("/fast", Reply::ok("fast"));
    // Started on the pool and left running, with a future to collect the result later.
    auto slow = asio::co_spawn(sharedPool(), client.get(url("https://a.example/slow")), asio::use_future);
    // Waits until the slow request is really held at the gate; without this the fast one could
    // finish before the slow one had started, and nothing would overlap.
    ASSERT_TRUE(gate->waitForWaiting(1));
    EXPECT_EQ(testing::syncWait(client.get(url("https://a.example/fast"))), "fast");
    // A zero wait only polls: the slow call must still be pending although the later one is done.
    EXPECT_EQ(slow.wait_for(std::chrono::milliseconds(0)), std::future_status::timeout);
    EXPECT_EQ(gate->waiting(), 1u);
    gate->open();
    EXPECT_EQ(slow.get(), "slow");
    EXPECT_EQ(transport->unusedReplies(), 0u);
}

TEST_F(HTTPClientTest, ACancelledCallStopsWaiting) {
    auto gate = std::make_shared<ReplyGate>();
    transport->enqueue(Reply::ok("late").heldBy(gate));
    // Has to outlive the call, since the bound slot refers to this signal.
    asio::cancellation_signal signal;
    auto call = asio::co_spawn(sharedPool(), client.get(url("https://a.example/x")),
                               asio::bind_cancellation_slot(signal.slot(), asio::use_future));
    // The call must already be waiting, so that the signal interrupts a wait rather than a request
    // not yet begun.
    ASSERT_TRUE(gate->waitForWaiting(1));
    signal.emit(asio::cancellation_type::terminal);
    // The gate is never opened, so only the cancellation can have ended the call.
    EXPECT_THROW(call.get(), CancellationError);
    // The cancelled call must also have left the gate, not just have reported its error.
    EXPECT_EQ(gate->waiting(), 0u);
}

TEST_F(HTTPClientTest, AnUnscriptedRequestFailsAsANetworkError) {
    // With nothing queued the call fails at once instead of hanging, and the text names the method
    // and URL, which makes a forgotten reply easy to find.
    const Outcome outcome = outcomeOf(client.get(url("https://a.example/nothing")));
    EXPECT_EQ(describe(outcome), R"(network("no scripted reply for GET https://a.example/nothing"))");
}

TEST(HTTPClient, RetryAfterReadsSecondsOrAnHTTPDate) {
    // A named string because the table holds only a view of it; a temporary would be gone before
    // the loop reads it. Its value, 1e400, is too large for a double.
    const std::string hugeNumber = "1" + std::string(400, '0');
    const Instant now = *HTTPClient::parseHTTPDate("Wed, 21 Oct 2015 07:28:00 GMT");
    struct Row {
        const char* name;
        std::optional<std::string_view> header;
        std::optional<double> expected;
    };
    // The header is read as plain decimal seconds or as a date from which now is subtracted.
    // 09:28:10 at +0200 is 07:28:10 in GMT, ten seconds on. Negative seconds and past dates become
    // 0, meaning no wait, whereas nullopt means that no usable delay was given. Month names are
    // English in any letter case, and a date that does not exist is refused, not rolled over.
    const Row rows[] = {
        {"missing", std::nullopt, std::nullopt},
        {"empty", "", std::nullopt},
        {"blank", " \t ", std::nullopt},
        {"seconds", "120", 120},
        {"seconds with spaces and tabs", " \t120 \t", 120},
        {"a fraction", "1.5", 1.5},
        {"a plus sign", "+7", 7},
        {"zero", "0", 0},
        {"negative", "-5", 0},
        {"infinity", "inf", std::nullopt},
        {"not a number", "nan", std::nullopt},
        {"hexadecimal", "0x10", std::nullopt},
        {"an exponent", "1e3", std::nullopt},
        {"trailing junk", "12abc", std::nullopt},
        {"too many digits to be finite", hugeNumber, std::nullopt},
        {"a date ten seconds on", "Wed, 21 Oct 2015 07:28:10 GMT", 10},
        {"a date without a zone", "Wed, 21 Oct 2015 07:28:10", 10},
        {"a date in another zone", "Wed, 21 Oct 2015 09:28:10 +0200", 10},
        {"a date with English names in other letter case", "WED, 21 oct 2015 07:28:10 GMT", 10},
        {"a date in the past", "Sun, 06 Nov 1994 08:49:37 GMT", 0},
        {"a date now", "Wed, 21 Oct 2015 07:28:00 GMT", 0},
        {"a day that does not exist", "Sat, 31 Feb 2015 07:28:10 GMT", std::nullopt},
        {"another date format", "Wednesday, 21-Oct-15 07:28:10 GMT", std::nullopt},
        {"a German month", "Mi, 21 Okt 2015 07:28:10 GMT", std::nullopt},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(HTTPClient::retryAfter(row.header, now), row.expected);
    }
}

TEST(HTTPClient, ParsesHTTPDates) {
    EXPECT_EQ(HTTPClient::parseHTTPDate("Sun, 06 Nov 1994 08:49:37 GMT"), Instant::fromUnix(784111777));
    // The leap day is a valid date, and UTC is accepted as a zone name like GMT.
    EXPECT_EQ(HTTPClient::parseHTTPDate("Thu, 29 Feb 2024 00:00:00 UTC"), Instant::fromUnix(1709164800));
    // The hour ends at 23, so 24:00:00 is not taken as the next midnight.
    EXPECT_FALSE(HTTPClient::parseHTTPDate("Sun, 06 Nov 1994 24:00:00 GMT"));
    EXPECT_FALSE(HTTPClient::parseHTTPDate("Sun, 06 Nov 1994 08:49:37 GMT junk"));
    // The comma after the weekday is required.
    EXPECT_FALSE(HTTPClient::parseHTTPDate("Sun 06 Nov 1994 08:49:37 GMT"));
}

// The inner type of a two-level document, so that decoding failures have a nested path to report.
struct Event {
    std::string id;
    static Event fromJson(const JsonValue& value) { return Event{value.get<std::string>("id")}; }
    Json toJson() const { return Json{{"id", id}}; }
};

struct Feed {
    std::vector<Event> events;
    static Feed fromJson(const JsonValue& value) { return Feed{value.get<std::vector<Event>>("events")}; }
    Json toJson() const { return Json{{"events", corvane::toJson(events)}}; }
};

// Gives the error text, or "decoded" on success, so one table can hold good and bad input. An
// exception other than SourceError escapes and fails the test.
std::string decodeFailure(std::string_view bytes) {
    try {
        HTTPClient::decode<Feed>(bytes);
    } catch (const SourceError& error) {
        return error.description();
    }
    return "decoded";
}

TEST(HTTPClient, DecodeFailuresBecomeMalformedWithTheirPath) {
    struct Row {
        const char* name;
        const char* json;
        const char* expected;
    };
    // A missing key is reported at the object that lacks it, so at the top the path is empty and
    // the text ends in "at ". A wrong type or null is reported at the value itself, hence the
    // trailing ".id". Array positions count from zero: the third element is "Index 2".
    const Row rows[] = {
        {"a key missing at the top", R"({})", R"(malformed("missing events at "))"},
        {"a key missing in the third element", R"({"events":[{"id":"a"},{"id":"b"},{}]})",
         R"(malformed("missing id at events.Index 2"))"},
        {"not JSON", "<html>", R"(malformed("not valid JSON"))"},
        {"wrong type", R"({"events":[{"id":1}]})", R"(malformed("wrong type at events.Index 0.id"))"},
        {"null", R"({"events":null})", R"(malformed("null at events"))"},
        {"fine", R"({"events":[{"id":"a"}]})", "decoded"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(decodeFailure(row.json), row.expected);
    }
    try {
        HTTPClient::decode<Event>(R"({"ID":"x"})");
        FAIL() << "decoded";
    } catch (const SourceError& error) {
        EXPECT_EQ(error, SourceError::malformed("missing id at "));
    }
}

TEST(HTTPClient, DecodeWithAReaderPassesOtherFailures) {
    // A reader that rejects data by throwing its own SourceError, which the first failing case
    // below relies on.
    const auto versioned = [](const JsonValue& value) {
        if (value.get<int64_t>("schemaVersion") != 1)
            throw SourceError::malformed("scores snapshot is schema version 2; this Lumaro reads version 1");
        return value.get<std::string>("name");
    };
    EXPECT_EQ(HTTPClient::decode(R"({"schemaVersion":1,"name":"x"})", versioned), "x");
    EXPECT_THROW(HTTPClient::decode(R"({"schemaVersion":2})", versioned), SourceError);
    // An exception unrelated to decoding comes out with its own type, so a programming error in a
    // reader is not reported as bad data.
    EXPECT_THROW(HTTPClient::decode("{}", [](const JsonValue&) -> int { throw std::logic_error("mine"); }),
                 std::logic_error);
    try {
        // Looking up a string key in an array fails below the path-tracking get(), through raw(),
        // so the error has only the fixed text "undecodable" and no path.
        HTTPClient::decode("[1]", [](const JsonValue& value) { return value.raw().at("x").get<int>(); });
        FAIL() << "decoded";
    } catch (const SourceError& error) {
        EXPECT_EQ(error, SourceError::malformed("undecodable"));
    }
}

} // namespace
} // namespace corvane
