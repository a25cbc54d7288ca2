/*
 * Sends requests through the shared transport and sorts the outcome into a body or a typed error.
 * Both public send paths end in the coroutine perform(), which works on its own copies of the
 * transport and clock. On a 429 answer it hands the Retry-After text and the current time to
 * retryAfter(), which tries a number first and then parseHTTPDate(). The date parser moves one
 * scanner through the text field by field and checks the ranges before it computes an instant.
 */
#include "engine/http/HTTPClient.h"

#include "engine/base/Numbers.h"
#include "engine/base/TrimBlanks.h"

#include <array>
#include <stdexcept>

namespace corvane {

namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// Lowers ASCII letters only, so matching doesn't depend on the process locale.
char lowered(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (lowered(a[i]) != lowered(b[i]))
            return false;
    return true;
}

// A left-to-right reader of the fixed HTTP date pattern.
class DateScanner {
public:
    explicit DateScanner(std::string_view text)
        : m_text(text) {}

    bool atEnd() const { return m_pos == m_text.size(); }

    // The position moves only on a match, so a failed call leaves the scanner where it was and an
    // optional literal can simply be tried. It never passes the end of the text, which keeps the
    // substr calls from throwing.
    bool literal(std::string_view expected) {
        if (m_text.substr(m_pos, expected.size()) != expected)
            return false;
        m_pos += expected.size();
        return true;
    }

    // Between `minDigits` and `maxDigits` decimal digits.
    std::optional<int> number(size_t minDigits, size_t maxDigits) {
        size_t count = 0;
        int value = 0;
        // Stops after `maxDigits` even if more digits follow; they are left for the next step,
        // which usually rejects them. The limit also bounds the value, so callers must keep it
        // small enough for an int.
        while (m_pos < m_text.size() && count < maxDigits && isDigit(m_text[m_pos])) {
            value = value * 10 + (m_text[m_pos] - '0');
            ++m_pos;
            ++count;
        }
        if (count < minDigits)
            return std::nullopt;
        return value;
    }

    // One of `names` (three letters each, any letter case); its index.
    template <size_t N>
    std::optional<int> name(const std::array<std::string_view, N>& names) {
        // Near the end this may be shorter than three characters; the size check in
        // equalsIgnoringCase then makes it match nothing.
        const std::string_view word = m_text.substr(m_pos, 3);
        for (size_t i = 0; i < N; ++i) {
            if (equalsIgnoringCase(word, names[i])) {
                m_pos += 3;
                return static_cast<int>(i);
            }
        }
        return std::nullopt;
    }

    std::string_view rest() const { return m_text.substr(m_pos); }

private:
    std::string_view m_text;
    size_t m_pos = 0;
};

constexpr std::array<std::string_view, 7> weekdayNames{"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
constexpr std::array<std::string_view, 12> monthNames{"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                      "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// `month` must be 1 to 12, as it indexes the table. 2000 and 2024 are leap years, 1900 isn't.
unsigned daysInMonth(int year, int month) {
    static constexpr unsigned days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : days[month - 1];
}

// "GMT", "UTC", "UT" or "Z", each optionally followed by an offset, or a bare
// offset "+hhmm" / "+hh:mm"; seconds east of UTC.
std::optional<int> zoneOffset(std::string_view zone) {
    // Longer names must come before their own prefixes: with "UT" tried first, "UTC" would leave a
    // "C" that is then rejected as an offset.
    for (std::string_view name : {"GMT", "UTC", "UT", "Z"}) {
        if (zone.size() >= name.size() && equalsIgnoringCase(zone.substr(0, name.size()), name)) {
            zone.remove_prefix(name.size());
            break;
        }
    }
    if (zone.empty())
        return 0;
    const int sign = zone.front() == '+' ? 1 : zone.front() == '-' ? -1 : 0;
    if (sign == 0)
        return std::nullopt;
    DateScanner scan(zone.substr(1));
    const auto hours = scan.number(1, 2);
    if (!hours)
        return std::nullopt;
    int minutes = 0;
    if (!scan.atEnd()) {
        // The result is ignored because the colon is optional. "+0530" and "+05:30" both read 5
        // and 30, giving 5 * 3600 + 30 * 60 = 19800. "+530" fails, since the hours take "53" and
        // one digit is too few for the minutes.
        scan.literal(":");
        const auto m = scan.number(2, 2);
        if (!m || !scan.atEnd())
            return std::nullopt;
        minutes = *m;
    }
    if (*hours > 23 || minutes > 59)
        return std::nullopt;
    return sign * (*hours * 3600 + minutes * 60);
}

// A free function with parameters by value, so the coroutine frame owns all it needs and holds no
// pointer to the client.
Task<std::string> perform(std::shared_ptr<HTTPTransport> transport, NowFunction now, HTTPRequest request) {
    HTTPResponse response;
    try {
        Task<HTTPResponse> pending = transport->send(std::move(request)); // named: docs/threads.md
        response = co_await std::move(pending);
    } catch (const SourceError&) {
        throw;
    } catch (const std::exception& error) {
        // A cancellation passes as it came, for onStrand to report.
        if (isCancellation(error))
            throw;
        throw SourceError::network(error.what());
    } catch (...) {
        throw SourceError::network("unknown error");
    }

    const int64_t status = response.status;
    // Redirects and 304 aren't handled specially: they end as http(status) like other codes
    // without a case of their own.
    if (status >= 200 && status <= 299)
        co_return std::move(response.body);
    if (status == 401 || status == 403)
        throw SourceError::unauthorized();
    if (status == 429) {
        const auto header = response.header("Retry-After");
        throw SourceError::rateLimited(
            HTTPClient::retryAfter(header ? std::optional<std::string_view>(*header) : std::nullopt, now()));
    }
    throw SourceError::http(status);
}

} // namespace

HTTPClient::HTTPClient(std::shared_ptr<HTTPTransport> transport, NowFunction now)
    : m_transport(std::move(transport))
    , m_now(std::move(now)) {
    // The checks read the members because the parameters have already been moved from.
    if (!m_transport)
        throw std::invalid_argument("HTTPClient needs a transport");
    if (!m_now)
        throw std::invalid_argument("HTTPClient needs a clock");
}

// Not a coroutine itself: the headers are copied into the request before this returns, so the
// caller's reference needn't outlive the call.
Task<std::string> HTTPClient::get(Url url, const HTTPHeaders& headers) const {
    HTTPRequest request(std::move(url), "GET");
    request.timeout = HTTPRequest::defaultTimeout;
    for (const auto& field : headers.fields())
        request.headers.set(field.name, field.value);
    return send(std::move(request));
}

Task<std::string> HTTPClient::send(HTTPRequest request) const {
    return perform(m_transport, m_now, std::move(request));
}

std::optional<double> HTTPClient::retryAfter(std::optional<std::string_view> header, Instant now) {
    if (!header)
        return std::nullopt;
    const std::string_view text = trimmedBlanks(*header);
    if (text.empty())
        return std::nullopt;
    if (const auto seconds = parseDecimal(text))
        return *seconds > 0 ? *seconds : 0.0;
    if (const auto date = parseHTTPDate(text)) {
        // With `now` at 08:49:00, a date of 08:49:37 on the same day gives 37 seconds.
        const double seconds = date->since(now);
        return seconds > 0 ? seconds : 0.0;
    }
    return std::nullopt;
}

// Fields must come in this exact order with single separators. The weekday has to be a known name,
// but it isn't compared with the date.
std::optional<Instant> HTTPClient::parseHTTPDate(std::string_view text) {
    DateScanner scan(text);
    if (!scan.name(weekdayNames) || !scan.literal(", "))
        return std::nullopt;
    const auto day = scan.number(1, 2);
    if (!day || !scan.literal(" "))
        return std::nullopt;
    const auto monthIndex = scan.name(monthNames);
    if (!monthIndex || !scan.literal(" "))
        return std::nullopt;
    const auto year = scan.number(4, 4);
    if (!year || !scan.literal(" "))
        return std::nullopt;
    const auto hour = scan.number(1, 2);
    if (!hour || !scan.literal(":"))
        return std::nullopt;
    const auto minute = scan.number(1, 2);
    if (!minute || !scan.literal(":"))
        return std::nullopt;
    const auto second = scan.number(1, 2);
    if (!second)
        return std::nullopt;
    // Text that ends right after the seconds keeps this zero offset and so counts as GMT.
    std::optional<int> offset = 0;
    if (!scan.atEnd()) {
        if (!scan.literal(" "))
            return std::nullopt;
        offset = zoneOffset(scan.rest());
        if (!offset)
            return std::nullopt;
    }
    const int month = *monthIndex + 1;
    // Checked before the day count, so that 31 Apr is refused rather than carried into May. A leap
    // second written as 60 is refused too.
    if (*day < 1 || static_cast<unsigned>(*day) > daysInMonth(*year, month) || *hour > 23 || *minute > 59 ||
        *second > 59)
        return std::nullopt;
    const int64_t days = daysFromCivil(*year, static_cast<unsigned>(month), static_cast<unsigned>(*day));
    // A zone east of UTC is ahead, so its offset is subtracted. 6 Nov 1994 is day 9075, and
    // 08:49:37 adds 31777 seconds, giving 784111777 for GMT.
    const int64_t unixSeconds = days * 86400 + *hour * 3600 + *minute * 60 + *second - *offset;
    return Instant::fromUnix(static_cast<double>(unixSeconds));
}

} // namespace corvane
