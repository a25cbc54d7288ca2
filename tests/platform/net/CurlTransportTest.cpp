/*
 * Sends real requests through the curl transport to servers on loopback addresses and checks both
 * ends: the response or error text the caller gets, and the requests the server recorded. A test
 * sets up the answers first, by path or as a queue, then sends and inspects. Plain cases block on
 * the task, while those about cancellation and concurrency spawn it on the shared pool and wait
 * until the server has seen the request before acting. The redirect rules are also checked
 * directly, without a connection.
 */
#include "platform/net/CurlTransport.h"

#include "engine/base/Numbers.h"
#include "engine/http/HTTPClient.h"
#include "tests/support/AsyncTest.h"
#include "tests/support/LoopbackHTTPServer.h"

#include <asio/bind_cancellation_slot.hpp>
#include <asio/cancellation_signal.hpp>
#include <asio/use_future.hpp>
#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <arpa/inet.h>

namespace corvane {
namespace {

using testing::LoopbackHTTPServer;
using Response = LoopbackHTTPServer::Response;
using Stall = LoopbackHTTPServer::Stall;

constexpr const char* userAgent = "Lumaro/0.1.0 (Linux)";

// Runs the task to its end and reduces the outcome to text. A response gives "answered", so an
// expected failure that does not come shows up as a mismatch. Exceptions other than
// `TransportError` pass through to the caller.
std::string failureOf(Task<HTTPResponse> task) {
    try {
        testing::syncWait(std::move(task));
    } catch (const TransportError& error) {
        return error.what();
    }
    return "answered";
}

// A server on another loopback address; none on a machine without the rest of
// 127/8, which still tests another port.
std::unique_ptr<LoopbackHTTPServer> serverOnAnotherHost() {
    try {
        return std::make_unique<LoopbackHTTPServer>("127.0.0.2");
    } catch (const std::runtime_error&) {
        // Callers test for null and leave out their other-host rows.
        return nullptr;
    }
}

class CurlTransportTest : public ::testing::Test {
protected:
    LoopbackHTTPServer server;
    // Held by shared pointer so that a test can drop it while a request is running. Declared after
    // the server, it is destroyed before it.
    std::shared_ptr<CurlTransport> transport = std::make_shared<CurlTransport>(userAgent);

    HTTPResponse fetch(std::string_view pathAndQuery) {
        return testing::syncWait(transport->send(HTTPRequest(server.url(pathAndQuery))));
    }
};

TEST_F(CurlTransportTest, ReturnsTheAnswerAndSendsItsOwnHeaders) {
    server.route(
        "/ergast/f1/current/next.json",
        Response::ok(R"({"MRData":{}})").withHeader("X-Request-Id", "abc").withHeader("Cache-Control", "no"));
    // The route is found by path alone; the query plays no part in the match but must arrive in
    // the recorded target.
    const HTTPResponse response = fetch("/ergast/f1/current/next.json?limit=30");
    EXPECT_EQ(response.status, 200);
    EXPECT_EQ(response.body, R"({"MRData":{}})");
    // Asked for in another case than the server sent it, as header names ignore case.
    EXPECT_EQ(response.header("x-request-id"), "abc");
    // `{"MRData":{}}` is 13 bytes long.
    EXPECT_EQ(response.header("content-length"), "13");

    ASSERT_EQ(server.requestCount(), 1u);
    const auto request = server.requests()[0];
    EXPECT_EQ(request.method, "GET");
    EXPECT_EQ(request.target, "/ergast/f1/current/next.json?limit=30");
    EXPECT_EQ(request.header("User-Agent"), userAgent);
    EXPECT_EQ(request.header("Accept"), "application/json");
    // A missing header becomes an empty string, so the search fails cleanly instead of reading an
    // empty optional.
    EXPECT_NE(request.header("Accept-Encoding").value_or("").find("gzip"), std::string::npos);
    EXPECT_FALSE(request.header("Cookie"));
    EXPECT_FALSE(request.header("Expect"));
}

TEST_F(CurlTransportTest, TheRequestsOwnHeadersWin) {
    server.enqueue(Response::ok("{}"));
    HTTPRequest request(server.url("/token"), "POST");
    request.headers.set("Accept", "text/plain");
    request.headers.set("User-Agent", "Other/1");
    request.headers.set("Content-Type", "application/x-www-form-urlencoded");
    // libcurl takes a header line with nothing after the colon as an order to leave that header
    // out, so an empty value needs separate handling to reach the server at all.
    request.headers.set("X-Empty", "");
    // The length matters for the `Expect` check below: libcurl may announce larger POST bodies
    // with `Expect: 100-continue` and hold the body back for an interim answer.
    request.body = "username=a%40b&password=" + std::string(3000, 'x');
    testing::syncWait(transport->send(request));

    const auto seen = server.requests().at(0);
    EXPECT_EQ(seen.method, "POST");
    EXPECT_EQ(seen.body, *request.body);
    EXPECT_EQ(seen.header("Accept"), "text/plain");
    EXPECT_EQ(seen.header("User-Agent"), "Other/1");
    EXPECT_EQ(seen.header("Content-Type"), "application/x-www-form-urlencoded");
    // Present but empty; an absent header would not compare equal.
    EXPECT_EQ(seen.header("X-Empty"), "");
    EXPECT_FALSE(seen.header("Expect"));
}

TEST_F(CurlTransportTest, PassesEveryStatusOn) {
    // Error statuses are ordinary responses at this level and do not throw. Turning a 429 into an
    // error is left to `HTTPClient`, as the last test shows.
    for (int status : {201, 304, 401, 404, 429, 503}) {
        SCOPED_TRACE(status);
        // A 304 has no body in HTTP, so it is given none here.
        server.enqueue(
            Response::withStatus(status, status == 304 ? "" : "why").withHeader("Retry-After", "30"));
        const HTTPResponse response = fetch("/status");
        EXPECT_EQ(response.status, status);
        EXPECT_EQ(response.header("retry-after"), "30");
    }
}

TEST_F(CurlTransportTest, DecodesGzipBodies) {
    const std::string document = R"({"events":[)" + std::string(5000, ' ') + "]}";
    server.route("/snapshot.json", Response::ok(document).gzipped());
    const HTTPResponse response = fetch("/snapshot.json");
    EXPECT_EQ(response.body, document);
    // The header still says gzip although the body is already decoded, so a caller must not take
    // it as a reason to decode again.
    EXPECT_EQ(response.header("Content-Encoding"), "gzip");
}

TEST_F(CurlTransportTest, AnAnswerLargerThanItsLimitIsCutOffWithAClearError) {
    constexpr int64_t MiB = int64_t{1} << 20;
    struct Row {
        const char* name;
        int64_t ceiling;      // the transport's
        int64_t requestLimit; // the request's own
        Response response;
        std::string failure; // empty: answered in full
    };
    // The smaller of the two limits decides, and a request limit of 0 drops out: with a ceiling of
    // 4096 and a limit of 0, 5000 bytes fail at 4096. The limit itself is still allowed, so 1000
    // bytes pass under 1000 and 1001 do not. Compressed answers are measured by their decoded
    // size. Where the ceiling is 128 MiB it lies far above the request's limit and stays out of
    // play.
    const Row rows[] = {
        {"exactly the limit", 128 * MiB, 1000, Response::ok(std::string(1000, 'x')), ""},
        {"a byte over", 128 * MiB, 1000, Response::ok(std::string(1001, 'x')),
         "answer larger than 1000 bytes (127.0.0.1)"},
        {"the default limit", 128 * MiB, HTTPRequest::defaultMaxBodySize,
         Response::ok(std::string(16 * MiB + 1, ' ')), "answer larger than 16777216 bytes (127.0.0.1)"},
        // A few kilobytes on the wire that inflate to 16 MiB are stopped at the limit.
        {"a gzip bomb", 128 * MiB, MiB, Response::ok(std::string(16 * MiB, '[')).gzipped(),
         "answer larger than 1048576 bytes (127.0.0.1)"},
        {"the transport's ceiling below the request's", 4096, HTTPRequest::defaultMaxBodySize,
         Response::ok(std::string(5000, 'x')), "answer larger than 4096 bytes (127.0.0.1)"},
        {"no limit of the request's own", 4096, 0, Response::ok(std::string(5000, 'x')),
         "answer larger than 4096 bytes (127.0.0.1)"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        CurlTransport::Options options{userAgent};
        options.maxBodySize = row.ceiling;
        // The ceiling belongs to the transport, so each row needs one of its own.
        CurlTransport limited(options);
        server.route("/big", row.response);
        HTTPRequest request(server.url("/big"));
        request.maxBodySize = row.requestLimit;
        // An empty `failure` means that the whole body has to arrive.
        if (row.failure.empty())
            EXPECT_EQ(testing::syncWait(limited.send(request)).body, row.response.body);
        else
            EXPECT_EQ(failureOf(limited.send(request)), row.failure);

        // The transport goes on serving.
        server.route("/small", Response::ok("{}"));
        EXPECT_EQ(testing::syncWait(limited.send(HTTPRequest(server.url("/small")))).body, "{}");
    }
}

TEST_F(CurlTransportTest, FollowsRedirectsWithTheLastResponsesHeaders) {
    // Both hops send `X-Hop`. Headers gathered from the first must be discarded when the second
    // begins, or the caller would see "first" or a mixture.
    server.route("/old", Response::redirect(301, "/new").withHeader("X-Hop", "first"));
    server.route("/new", Response::ok("moved").withHeader("X-Hop", "last"));
    const HTTPResponse response = fetch("/old");
    EXPECT_EQ(response.status, 200);
    EXPECT_EQ(response.body, "moved");
    EXPECT_EQ(response.header("X-Hop"), "last");
    EXPECT_EQ(server.requestCount(), 2u);
}

TEST_F(CurlTransportTest, CredentialsStayWithTheirHost) {
    // Same address, different port: enough to count as a foreign target for credentials.
    LoopbackHTTPServer otherPort;
    const auto otherHost = serverOnAnotherHost();
    struct Row {
        const char* name;
        LoopbackHTTPServer* target;
        bool keepsCredentials;
    };
    std::vector<Row> rows{{"the same host", &server, true}, {"another port", &otherPort, false}};
    // Without a second loopback address the port row alone covers the foreign case.
    if (otherHost)
        rows.push_back({"another host", otherHost.get(), false});
    for (const auto& row : rows) {
        for (const int status : {302, 307}) {
            SCOPED_TRACE(std::string(row.name) + ", " + formatInteger(status));
            server.route("/start", Response::redirect(status, row.target->baseURL() + "/landing"));
            row.target->route("/landing", Response::ok("landed"));

            HTTPRequest request(server.url("/start"));
            request.headers.set("Authorization", "Bearer secret-token");
            request.headers.set("Cookie", "session=secret-cookie");
            EXPECT_EQ(testing::syncWait(transport->send(request)).body, "landed");

            // The servers are reused across rows, and for "the same host" this one has recorded
            // `/start` too, so the landing request is the latest entry.
            const auto landed = row.target->requests().back();
            EXPECT_EQ(landed.path(), "/landing");
            EXPECT_EQ(landed.header("Authorization").has_value(), row.keepsCredentials);
            EXPECT_EQ(landed.header("Cookie").has_value(), row.keepsCredentials);
            // Crossing to another origin strips the credentials but not the ordinary headers.
            EXPECT_EQ(landed.header("Accept"), "application/json");
        }
    }
}

TEST_F(CurlTransportTest, ABodyFollowsARedirectOnlyWithinItsOrigin) {
    LoopbackHTTPServer otherPort;
    const auto otherHost = serverOnAnotherHost();
    struct Row {
        const char* name;
        int status;
        LoopbackHTTPServer* target;
    };
    // 307 and 308 repeat the method and body at the new address. A 303 would normally go on as a
    // GET without the body, yet it is refused across origins as well, since the original request
    // carried one.
    std::vector<Row> rows{
        {"307, the same origin", 307, &server}, {"308, the same origin", 308, &server},
        {"307, another port", 307, &otherPort}, {"308, another port", 308, &otherPort},
        {"303, another port", 303, &otherPort},
    };
    if (otherHost)
        rows.push_back({"307, another host", 307, otherHost.get()});
    const std::string form = "grant_type=password&username=max%40example.org&password=secret-password";
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Earlier rows may already have reached this server, so the check below compares with the
        // count before the request and not with zero.
        const size_t asked = row.target->requestCount();
        server.route("/token", Response::redirect(row.status, row.target->baseURL() + "/landing"));
        row.target->route("/landing", Response::ok("signed in"));

        HTTPRequest request(server.url("/token"), "POST");
        request.headers.set("Content-Type", "application/x-www-form-urlencoded");
        request.body = form;
        if (row.target == &server) {
            EXPECT_EQ(testing::syncWait(transport->send(request)).body, "signed in");
            const auto landed = server.requests().back();
            EXPECT_EQ(landed.path(), "/landing");
            // A switch to GET, or a body lost on the way, would break the sign-in even though the
            // redirect was followed.
            EXPECT_EQ(landed.method, "POST");
            EXPECT_EQ(landed.body, form);
        } else {
            EXPECT_EQ(failureOf(transport->send(request)), "redirect to another origin refused (127.0.0.1)");
            EXPECT_EQ(row.target->requestCount(), asked); // the form never left its origin
        }
    }
}

TEST(CurlTransportRedirectTest, FollowsOnlyWhatKeepsItsBodyAndItsEncryption) {
    struct Row {
        const char* name;
        const char* from;
        const char* location;
        bool carriesBody;
        // No value means that the redirect may be followed.
        std::optional<std::string> refusal;
    };
    // The host named is the one that sent the redirect, not the one it points to.
    const std::string otherOrigin = "redirect to another origin refused (api.example.org)";
    const std::string downgrade = "redirect from https to http refused (api.example.org)";
    for (const Row& row : {
             Row{"a path", "https://api.example.org/token", "/v1/token", true, std::nullopt},
             Row{"the same origin spelt out", "https://api.example.org/token",
                 "https://API.example.org:443/t", true, std::nullopt},
             Row{"another host", "https://api.example.org/token", "https://evil.example/t", true,
                 otherOrigin},
             Row{"another port", "https://api.example.org/token", "https://api.example.org:8443/t", true,
                 otherOrigin},
             Row{"http to https", "http://api.example.org/token", "https://api.example.org/t", true,
                 otherOrigin},
             Row{"https to http", "https://api.example.org/token", "http://api.example.org/t", true,
                 downgrade},
             Row{"not a URL", "https://api.example.org/token", "http://[bad", true, otherOrigin},
             Row{"no body, another host", "https://api.example.org/a", "https://cdn.example/b", false,
                 std::nullopt},
             Row{"no body, up to https", "http://api.example.org/a", "https://api.example.org/b", false,
                 std::nullopt},
             Row{"no body, https to http", "https://api.example.org/a", "http://cdn.example/b", false,
                 downgrade},
         }) {
        SCOPED_TRACE(row.name);
        // The decision needs only the two addresses and the body flag, so the https rows work
        // without a TLS server.
        EXPECT_EQ(CurlTransport::redirectRefusal(row.from, row.location, row.carriesBody), row.refusal);
    }
}

TEST_F(CurlTransportTest, GoesNowhereButHTTPAndHTTPS) {
    for (const char* location : {"ftp://127.0.0.1/x", "file:///etc/passwd", "gopher://127.0.0.1/"}) {
        SCOPED_TRACE(location);
        server.route("/jump", Response::redirect(302, location));
        // The text names the host first asked, even where the redirect's address has no host.
        EXPECT_EQ(failureOf(transport->send(HTTPRequest(server.url("/jump")))),
                  "Unsupported protocol (127.0.0.1)");
    }
    // The same ban holds for the first address. A file URL has no host, so the text carries no
    // parentheses.
    EXPECT_EQ(failureOf(transport->send(HTTPRequest(*Url::parse("file:///etc/passwd")))),
              "Unsupported protocol");
}

TEST_F(CurlTransportTest, WaitsForASlowServerWithinItsLimits) {
    // A delay of 300 milliseconds is well inside the transport's default limits and must not be
    // taken for a stall.
    server.enqueue(Response::ok("eventually").delayed(std::chrono::milliseconds(300)));
    EXPECT_EQ(fetch("/slow").body, "eventually");
}

TEST_F(CurlTransportTest, StopsFollowingARedirectLoop) {
    server.route("/loop", Response::redirect(302, "/loop"));
    EXPECT_EQ(failureOf(transport->send(HTTPRequest(server.url("/loop")))),
              "Number of redirects hit maximum amount (127.0.0.1)");
    // The first request plus ten followed redirects; the next redirect is the one that fails.
    EXPECT_EQ(server.requestCount(), 11u);
}

TEST_F(CurlTransportTest, TimesOut) {
    struct Row {
        const char* name;
        CurlTransport::Options options;
        double requestTimeout;
        Stall stall;
    };
    // One limit in each row is far shorter than those meant to stay out of play: 0.4 seconds for
    // the whole transfer, 1 second without data, then 0.4 from the request. The first row also
    // shows that a request timeout of 60 does not stretch the transport's 0.4.
    const Row rows[] = {
        {"the whole request", {userAgent, 15, 0.4, 10}, 60, Stall::afterHeaders},
        {"waiting for data", {userAgent, 1, 30, 10}, 60, Stall::afterHeaders},
        {"the request's own shorter limit", {userAgent, 15, 30, 10}, 0.4, Stall::beforeHeaders},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // The limits are fixed when a transport is built, hence a new one for each row.
        const auto timing = std::make_shared<CurlTransport>(row.options);
        server.enqueue(Response::ok("never").stalled(row.stall));
        HTTPRequest request(server.url("/slow"));
        request.timeout = row.requestTimeout;
        EXPECT_EQ(failureOf(timing->send(request)), "Timeout was reached (127.0.0.1)");
    }
}

TEST_F(CurlTransportTest, ACancelledRequestStopsAtOnce) {
    server.enqueue(Response::ok("never").stalled(Stall::afterHeaders));
    asio::cancellation_signal signal;
    auto call = asio::co_spawn(sharedPool(), transport->send(HTTPRequest(server.url("/stall"))),
                               asio::bind_cancellation_slot(signal.slot(), asio::use_future));
    // Makes sure that the signal hits a transfer under way and not a task that has yet to start.
    ASSERT_TRUE(server.waitForRequests(1));
    signal.emit(asio::cancellation_type::terminal);
    // The future rethrows what ended the coroutine, so cancellation arrives as its own exception
    // type and not as a transport error.
    EXPECT_THROW(call.get(), CancellationError);
    // The connection is closed, not left to time out.
    EXPECT_TRUE(server.waitForClientsGone(1));
}

TEST_F(CurlTransportTest, DestroyingTheTransportCancelsWhatIsRunning) {
    server.enqueue(Response::ok("never").stalled(Stall::beforeHeaders));
    auto call =
        asio::co_spawn(sharedPool(), transport->send(HTTPRequest(server.url("/stall"))), asio::use_future);
    ASSERT_TRUE(server.waitForRequests(1));
    // Drops the fixture's reference while the request hangs. A running request must not keep the
    // transport alive, or the destructor would not run and `get()` below would go on waiting.
    transport.reset();
    EXPECT_THROW(call.get(), CancellationError);
    EXPECT_TRUE(server.waitForClientsGone(1));
}

TEST_F(CurlTransportTest, AStalledRequestHoldsUpNoOther) {
    server.route("/stall", Response::ok("late").stalled(Stall::afterHeaders));
    server.route("/quick", Response::ok("quick"));
    auto slow =
        asio::co_spawn(sharedPool(), transport->send(HTTPRequest(server.url("/stall"))), asio::use_future);
    // The stalled transfer has to be in progress before the quick ones start, otherwise they might
    // simply overtake it.
    ASSERT_TRUE(server.waitForRequests(1));
    std::vector<std::future<HTTPResponse>> quick;
    for (int i = 0; i < 12; ++i)
        quick.push_back(asio::co_spawn(sharedPool(), transport->send(HTTPRequest(server.url("/quick"))),
                                       asio::use_future));
    // Each `get()` blocks until its answer is there, so passing this loop means that all twelve
    // finished beside the stalled one.
    for (auto& answer : quick)
        EXPECT_EQ(answer.get().body, "quick");
    // A wait of zero only polls; `timeout` says that the slow request is still open.
    EXPECT_EQ(slow.wait_for(std::chrono::milliseconds(0)), std::future_status::timeout);
    // Lets the held answer go out, which shows that the slow request was merely waiting and had
    // not been harmed by the others.
    server.releaseStalled();
    EXPECT_EQ(slow.get().body, "late");
}

// A port that refuses connections for as long as this lives: bound, never listening.
class RefusingPort {
public:
    RefusingPort() {
        m_fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        // Zeroed, so the port is 0 and the kernel picks a free one at `bind`; `getsockname` then
        // reads back which.
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        ::inet_pton(AF_INET, "127.0.0.1", &addr.sin_addr);
        ::bind(m_fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        socklen_t length = sizeof addr;
        ::getsockname(m_fd, reinterpret_cast<sockaddr*>(&addr), &length);
        m_port = ntohs(addr.sin_port);
    }
    // Closing gives the port back, so the object must outlive the requests aimed at it.
    ~RefusingPort() { ::close(m_fd); }
    uint16_t port() const { return m_port; }

private:
    int m_fd = -1;
    uint16_t m_port = 0;
};

TEST_F(CurlTransportTest, FailureTextsNameTheHostButNoSecret) {
    const RefusingPort refusing;
    // Secrets sit in the query and in a header. The exact comparison below would catch either one
    // leaking into the text.
    HTTPRequest request(
        *Url::parse("http://127.0.0.1:" + formatInteger(refusing.port()) + "/v2/quote?token=secret-query"));
    request.headers.set("Authorization", "Bearer secret-token");
    const std::string text = failureOf(transport->send(request));
    EXPECT_EQ(text, "Couldn't connect to server (127.0.0.1)");

    // Through the client it is a network error with that text.
    const HTTPClient client(transport, [] { return Instant(0); });
    try {
        testing::syncWait(client.send(request));
        FAIL() << "answered";
    } catch (const SourceError& error) {
        // The `~` in the raw string's delimiter is needed because the text itself contains `)"`,
        // which would end a plain raw string early.
        EXPECT_EQ(error.description(), R"~(network("Couldn't connect to server (127.0.0.1)"))~");
    }
}

TEST_F(CurlTransportTest, RefusesHeadersThatWouldSplitTheRequest) {
    // A line break in a value would start a new header line on the wire, with or without the
    // carriage return. The last value is given its length, 8, because building it from a plain C
    // string would stop at the zero byte after "nul".
    for (const std::string& value :
         {std::string("Bearer x\r\nX-Injected: 1"), std::string("a\nb"), std::string("nul\0byte", 8)}) {
        SCOPED_TRACE(value);
        HTTPRequest request(server.url("/x"));
        request.headers.set("Authorization", value);
        EXPECT_EQ(failureOf(transport->send(request)), "invalid header field");
    }
    HTTPRequest badName(server.url("/x"));
    badName.headers.set("X Bad", "1");
    EXPECT_EQ(failureOf(transport->send(badName)), "invalid header field");
    // A method holding a space and a line break could pass for a complete request line, so it is
    // checked like the headers.
    HTTPRequest badMethod(server.url("/x"), "GET /other HTTP/1.1\r\n");
    EXPECT_EQ(failureOf(transport->send(badMethod)), "invalid request method");
    // All of these are refused before anything is sent.
    EXPECT_EQ(server.requestCount(), 0u);
}

TEST_F(CurlTransportTest, WorksUnderTheHTTPClient) {
    // Queued answers are handed out in order: the 429 goes to the first request, the 200 to the
    // second.
    server.enqueue(Response::withStatus(429).withHeader("Retry-After", "30"));
    server.enqueue(Response::ok(R"({"id":"x"})"));
    const HTTPClient client(transport, [] { return Instant(0); });
    try {
        testing::syncWait(client.get(server.url("/limited")));
        FAIL() << "answered";
    } catch (const SourceError& error) {
        EXPECT_EQ(error, SourceError::rateLimited(30));
    }
    // The same client works again straight away; the earlier 429 does not block later requests.
    EXPECT_EQ(testing::syncWait(client.get(server.url("/fine"))), R"({"id":"x"})");
}

} // namespace
} // namespace corvane
