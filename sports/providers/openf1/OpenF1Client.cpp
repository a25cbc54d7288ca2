/*
 * Turns a data query or a sign-in into one HTTP request and holds the state that decides whether
 * and when the next one goes out: the cached token, the anonymous lock and the time of the last
 * data request. A caller passes the token from bearer() to list(), which reads the body that
 * fetch() returns. fetch() checks the lock, builds the address, waits in pace() and then sends. A
 * refusal feeds back into that state, so a later bearer() signs in anew or a later anonymous call
 * fails before it is sent.
 */
#include "sports/providers/openf1/OpenF1Client.h"

#include "engine/base/Log.h"
#include "engine/base/Numbers.h"
#include "engine/base/Url.h"
#include "engine/http/HTTPRequest.h"
#include "engine/http/SourceError.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace corvane {

namespace {

std::string key(int64_t sessionKey) {
    return "?session_key=" + formatInteger(sessionKey);
}

} // namespace

OpenF1Client::OpenF1Client(HTTPClient http, std::string apiBase, double spacing,
                           std::shared_ptr<TickerClock> monotonic)
    : m_http(std::move(http))
    , m_apiBase(std::move(apiBase))
    , m_spacing(spacing)
    , m_monotonic(std::move(monotonic)) {
    if (!m_monotonic)
        throw std::invalid_argument("OpenF1Client needs a monotonic clock");
}

Task<std::string> OpenF1Client::bearer(OpenF1Credentials account, Instant at) {
    // With the margin of 60 s, a token that expires at 12:10:00 is reused at 12:08:59 but not at
    // 12:09:00.
    if (m_token && m_token->expires > at + tokenReuseMargin)
        co_return m_token->value;

    const auto url = Url::joined(m_apiBase, tokenPath);
    if (!url)
        throw SourceError::malformed("bad token URL");
    HTTPRequest request(*url, "POST");
    request.timeout = tokenTimeout;
    request.headers.set("Content-Type", std::string(formContentType));
    request.body = formBody(account);

    Task<std::string> pending = m_http.send(std::move(request));
    const std::string body = co_await std::move(pending);
    const OpenF1::Token answer = HTTPClient::decode<OpenF1::Token>(body);
    // The expiry counts from `at`, not from the arrival of the answer, so time spent waiting
    // shortens the kept lifetime. Decoding comes first, so an unreadable answer throws before the
    // old token is replaced.
    m_token = Token{answer.accessToken, at + lifetime(answer.expiresIn)};
    co_return answer.accessToken;
}

Task<void> OpenF1Client::pace() {
    if (m_lastRequest && m_spacing > 0) {
        const Instant target = *m_lastRequest + m_spacing;
        if (target > m_monotonic->now()) {
            Task<void> sleeping = m_monotonic->sleep(target);
            co_await std::move(sleeping);
        }
    }
    // The clock is read again after the sleep, so the next gap is measured from the real wake-up.
    m_lastRequest = m_monotonic->now();
}

Task<std::optional<std::string>> OpenF1Client::fetch(std::string path, std::optional<std::string> token,
                                                     Instant at) {
    // Comes before pace(), so a locked call neither waits nor takes a turn from other requests.
    if (!token && isLocked(at))
        throw SourceError::unauthorized();
    const auto url = Url::joined(m_apiBase, std::string(dataPrefix) + path);
    if (!url)
        throw SourceError::malformed("bad URL " + path);

    Task<void> pacing = pace();
    co_await std::move(pacing);

    HTTPHeaders headers;
    if (token)
        headers.set("Authorization", "Bearer " + *token);
    bool notFound = false;
    try {
        Task<std::string> pending = m_http.get(*url, headers);
        co_return co_await std::move(pending);
    } catch (const SourceError& error) {
        // Null for every error that is not an HTTP status, hence the test before the status is
        // read.
        const auto* status = error.as<SourceError::HTTP>();
        // Nothing matched the query: no rows, and nothing to read.
        notFound = status && status->status == 404;
        if (!notFound) {
            if (error.is<SourceError::Unauthorized>() && token) {
                // The next bearer() signs in again.
                m_token.reset();
            } else if (error.is<SourceError::Unauthorized>()) {
                lockAnonymous(at);
            }
            throw;
        }
    }
    co_return std::nullopt;
}

void OpenF1Client::lockAnonymous(Instant at) {
    // A request that went out earlier may have locked for longer: a lock never moves back.
    const Instant until = at + anonymousLockSpan;
    // A refusal at 12:00:00 locks until 12:05:00; one for a request made at 11:59:50 would give
    // 12:04:50 and changes nothing.
    m_lockedUntil = m_lockedUntil ? std::max(*m_lockedUntil, until) : until;
}

double OpenF1Client::lifetime(const std::optional<OpenF1::Flexible>& expiresIn) {
    // An absent value, a list and a text that is no number all leave this default in place.
    double seconds = defaultTokenLifetime;
    if (expiresIn) {
        if (const auto* number = expiresIn->as<OpenF1::Flexible::Number>()) {
            seconds = number->value;
        } else if (const auto* text = expiresIn->as<OpenF1::Flexible::Text>()) {
            if (const auto read = parseDecimal(text->value))
                seconds = *read;
        }
    }
    // Has to precede the cap: infinity would otherwise become a year, and NaN would pass through
    // std::min.
    if (!std::isfinite(seconds))
        seconds = defaultTokenLifetime;
    return std::min(seconds, longestTokenLifetime);
}

std::string OpenF1Client::formBody(const OpenF1Credentials& account) {
    return "username=" + percentEncode(account.username) + "&password=" + percentEncode(account.password);
}

void OpenF1Client::reportDropped(int64_t dropped, std::string_view path) {
    Log::providers().error("OpenF1: dropped " + formatInteger(dropped) + " unreadable rows from " +
                           std::string(path));
}

std::string OpenF1Client::sessionsPath(Instant at) {
    return "sessions?date_end%3E%3D" + OpenF1::stamp(at - sessionsLookBack);
}

std::string OpenF1Client::meetingsPath(int64_t year) {
    return "meetings?year=" + formatInteger(year);
}

std::string OpenF1Client::resultPath(int64_t sessionKey) {
    return "session_result" + key(sessionKey);
}

std::string OpenF1Client::driversPath(int64_t sessionKey) {
    return "drivers" + key(sessionKey);
}

std::string OpenF1Client::positionPath(int64_t sessionKey, std::optional<Instant> after) {
    std::string path = "position" + key(sessionKey);
    // The stamp drops the fraction, so `after` 16:06:48.382 filters on 16:06:48 and rows already
    // read can come back.
    if (after)
        path += "&date%3E" + OpenF1::stamp(*after);
    return path;
}

std::string OpenF1Client::intervalsPath(int64_t sessionKey, Instant at) {
    return "intervals" + key(sessionKey) + "&date%3E%3D" + OpenF1::stamp(at - intervalsLookBack);
}

std::string OpenF1Client::lapsPath(int64_t sessionKey, Instant at) {
    return "laps" + key(sessionKey) + "&date_start%3E%3D" + OpenF1::stamp(at - lapsLookBack);
}

} // namespace corvane
