#pragma once

#include "engine/async/Async.h"
#include "engine/async/TickerClock.h"
#include "engine/base/Instant.h"
#include "engine/base/LossyArray.h"
#include "engine/http/HTTPClient.h"
#include "sports/providers/openf1/OpenF1Credentials.h"
#include "sports/providers/openf1/OpenF1Json.h"

#include <concepts>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace corvane {

// The rows the data endpoints answer.
template <class T>
concept OpenF1Row = (std::same_as<T, OpenF1::Session> || std::same_as<T, OpenF1::Meeting> ||
                     std::same_as<T, OpenF1::Driver> || std::same_as<T, OpenF1::Result> ||
                     std::same_as<T, OpenF1::Position> || std::same_as<T, OpenF1::Interval> ||
                     std::same_as<T, OpenF1::Lap>);

// The live-timing API's request layer: sign-in with the user's account and a
// cached bearer token, a minimum spacing between data requests, one GET per data
// endpoint read row by row, and the mapping of its errors, with a lock on
// anonymous requests once the server has refused one.
//
// Not an actor of its own: it belongs to OpenF1Provider and is used only on the
// provider's strand. Its operations suspend at the network and at the pacing
// sleep; state is read before and written after each suspension, so two
// overlapping sign-ins both go out (the later answer wins) and two requests that
// pace at the same moment go out together.
//
// Nothing it logs or throws carries the token, the Authorization header, the
// account or the form body.
class OpenF1Client {
public:
    // A bearer token and the instant it stops being valid.
    struct Token {
        std::string value;
        Instant expires;

        bool operator==(const Token&) const = default;
    };

    static constexpr std::string_view tokenPath = "/token";
    static constexpr std::string_view dataPrefix = "/v1/";
    static constexpr std::string_view formContentType = "application/x-www-form-urlencoded";
    // Time-out of the sign-in request, in seconds.
    static constexpr double tokenTimeout = 60;
    // A cached token is used only while it has more than this many seconds left.
    static constexpr double tokenReuseMargin = 60;
    // The lifetime of a token whose answer gives none that reads (or an endless one).
    static constexpr double defaultTokenLifetime = 3600;
    // No token is kept longer than a year, whatever the answer says.
    static constexpr double longestTokenLifetime = 31536000;
    // How long anonymous requests are refused here after the server refused one.
    static constexpr double anonymousLockSpan = 300;

    // How far back the query filters reach from the request time, in seconds.
    static constexpr double sessionsLookBack = 86400;
    static constexpr double intervalsLookBack = 20;
    static constexpr double lapsLookBack = 180;

    // `apiBase` is the service's scheme, host and optional port; `spacing` the
    // least time in seconds between two data requests, measured on `monotonic`
    // (zero or less: no spacing). Sends nothing. Throws std::invalid_argument
    // without a monotonic clock.
    OpenF1Client(HTTPClient http, std::string apiBase, double spacing,
                 std::shared_ptr<TickerClock> monotonic);

    // A bearer token for `account`: the cached one while it expires more than
    // tokenReuseMargin after `at`, otherwise a new sign-in (POST to tokenPath with
    // the account as a form body), cached until `at` plus its lifetime. The
    // sign-in is neither paced nor locked. Throws what HTTPClient::send throws
    // (SourceError::unauthorized for a refused account), SourceError::malformed
    // for an answer that does not read or a base that makes no URL ("bad token
    // URL"); the cache is left as it was.
    Task<std::string> bearer(OpenF1Credentials account, Instant at);

    // Returns once the next data request may go out, and counts it as gone out:
    // at once for the first request or after a long enough pause. Throws
    // CancellationError when cancelled while it waits, counting nothing.
    Task<void> pace();

    // The readable rows of one data endpoint; `path` is the endpoint with its
    // query, under dataPrefix. `token` (a bearer token, or none for an anonymous
    // request) goes out as the Authorization header. A 404 answer is no rows.
    // Rows that do not read are skipped and counted in one error line of
    // Log::providers() naming the count and `path`.
    //
    // Throws: SourceError::unauthorized without sending anything while an
    // anonymous request is locked; SourceError::malformed "bad URL " + path when
    // the address makes no URL; SourceError::unauthorized for a 401 or 403, after
    // dropping the cached token (with a token) or locking anonymous requests
    // until `at` plus anonymousLockSpan (without; a later lock is never moved
    // back); SourceError::malformed for a body that is not a JSON array; every
    // other error of HTTPClient::get (CancellationError from pace() included)
    // unchanged.
    template <OpenF1Row Row>
    Task<std::vector<Row>> list(std::string path, std::optional<std::string> token, Instant at);

    // Whether an anonymous request made at `at` is refused here.
    bool isLocked(Instant at) const { return m_lockedUntil && at < *m_lockedUntil; }
    std::optional<Instant> lockedUntil() const { return m_lockedUntil; }
    const std::optional<Token>& cachedToken() const { return m_token; }
    std::optional<Instant> lastRequest() const { return m_lastRequest; }

    // The lifetime in seconds of a token whose answer said `expiresIn`: a number
    // as it stands, a text that reads as a decimal number, otherwise
    // defaultTokenLifetime; never more than longestTokenLifetime.
    static double lifetime(const std::optional<OpenF1::Flexible>& expiresIn);

    // The sign-in's form body: username and password, both fully percent-encoded
    // ("a b+c&d" is "a%20b%2Bc%26d").
    static std::string formBody(const OpenF1Credentials& account);

    // The data endpoints' paths as list() takes them. Stamps are OpenF1::stamp();
    // the filters' comparison signs are already percent-encoded.
    static std::string sessionsPath(Instant at);        // sessions ending at or after `at` - 24 h
    static std::string meetingsPath(int64_t year);      // the meetings of `year`
    static std::string resultPath(int64_t sessionKey);  // the session's classification
    static std::string driversPath(int64_t sessionKey); // the session's drivers
    // The session's position rows, only those after `after` when given.
    static std::string positionPath(int64_t sessionKey, std::optional<Instant> after);
    static std::string intervalsPath(int64_t sessionKey, Instant at); // dated at or after `at` - 20 s
    static std::string lapsPath(int64_t sessionKey, Instant at);      // started at or after `at` - 180 s

private:
    // The body of a 2xx answer, or absent for a 404; throws as list() does.
    Task<std::optional<std::string>> fetch(std::string path, std::optional<std::string> token, Instant at);
    // An anonymous data request made at `at` was answered 401 or 403.
    void lockAnonymous(Instant at);
    static void reportDropped(int64_t dropped, std::string_view path);

    HTTPClient m_http;
    std::string m_apiBase;
    double m_spacing;
    std::shared_ptr<TickerClock> m_monotonic;
    std::optional<Instant> m_lastRequest; // on the monotonic clock
    std::optional<Instant> m_lockedUntil;
    std::optional<Token> m_token;
};

template <OpenF1Row Row>
Task<std::vector<Row>> OpenF1Client::list(std::string path, std::optional<std::string> token, Instant at) {
    // Named, not a temporary of the co_await: g++ 12 may destroy such temporaries twice.
    Task<std::optional<std::string>> pending = fetch(path, std::move(token), at);
    const std::optional<std::string> body = co_await std::move(pending);
    if (!body)
        co_return std::vector<Row>{};
    LossyArray<Row> rows = HTTPClient::decode<LossyArray<Row>>(*body);
    if (rows.dropped > 0)
        reportDropped(rows.dropped, path);
    co_return std::move(rows.elements);
}

} // namespace corvane
