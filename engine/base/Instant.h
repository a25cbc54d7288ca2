#pragma once

#include <compare>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace corvane {

// A point in time: seconds since 2001-01-01T00:00:00Z, fraction allowed.
// Arithmetic saturates at the distant past and the distant future, and a NaN
// duration adds nothing, so no sum ever becomes infinite or NaN.
class Instant {
public:
    static constexpr double unixOffset = 978307200.0;             // 1970-01-01 to 2001-01-01
    static constexpr double distantFutureSeconds = 63113904000.0; // 4001-01-01T00:00:00Z
    static constexpr double distantPastSeconds = -63114076800.0;  // 0001-01-01T00:00:00Z

    constexpr Instant() = default;
    constexpr explicit Instant(double secondsSinceReferenceDate)
        : m_seconds(secondsSinceReferenceDate) {}

    static constexpr Instant distantFuture() { return Instant(distantFutureSeconds); }
    static constexpr Instant distantPast() { return Instant(distantPastSeconds); }
    static Instant fromUnix(double secondsSince1970) { return Instant(secondsSince1970 - unixOffset); }

    constexpr double secondsSinceReferenceDate() const { return m_seconds; }
    double unixTime() const { return m_seconds + unixOffset; }

    // Seconds from `earlier` to this instant (negative when this one is earlier).
    double since(Instant earlier) const { return m_seconds - earlier.m_seconds; }
    Instant adding(double seconds) const;

    friend Instant operator+(Instant at, double seconds) { return at.adding(seconds); }
    friend Instant operator-(Instant at, double seconds) { return at.adding(-seconds); }
    friend double operator-(Instant a, Instant b) { return a.since(b); }
    Instant& operator+=(double seconds) { return *this = adding(seconds); }

    friend constexpr bool operator==(Instant, Instant) = default;
    friend constexpr auto operator<=>(Instant a, Instant b) { return a.m_seconds <=> b.m_seconds; }

    // "2024-03-09T14:05:00Z", with milliseconds when the instant has a fraction.
    std::string iso8601() const;

    struct ISO8601Options {
        bool fractionalSeconds = true; // accept ".SSS..." after the seconds
        bool requireZone = true;       // without "Z" or an offset the text is refused, else UTC
    };
    // Reads "yyyy-MM-ddTHH:mm:ss[.f…](Z|±HH:mm|±HHmm|±HH)". Anything else is absent.
    static std::optional<Instant> fromISO8601(std::string_view text, ISO8601Options options);
    static std::optional<Instant> fromISO8601(std::string_view text) { return fromISO8601(text, {}); }

private:
    double m_seconds = 0;
};

// Where an object that only reads the time takes "now" from: the wall clock in
// production (systemNow(), engine/async/SystemClock.h), a clock the test sets in
// tests. Must be callable from any thread.
using NowFunction = std::function<Instant()>;

// Days since 1970-01-01 of a civil date (proleptic Gregorian), and back.
int64_t daysFromCivil(int64_t year, unsigned month, unsigned day);
struct CivilDate {
    int64_t year;
    unsigned month;
    unsigned day;
    bool operator==(const CivilDate&) const = default;
};
CivilDate civilFromDays(int64_t daysSince1970);

} // namespace corvane

template <>
struct std::hash<corvane::Instant> {
    size_t operator()(corvane::Instant at) const noexcept {
        return std::hash<double>{}(at.secondsSinceReferenceDate());
    }
};
