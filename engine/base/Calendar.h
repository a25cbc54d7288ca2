#pragma once

#include "engine/base/Instant.h"
#include "engine/base/Locale.h"
#include "engine/base/TimeZone.h"

#include <cstdint>

namespace corvane {

// A wall-clock reading in some time zone. `weekday` counts 1 = Sunday to 7 = Saturday.
struct LocalDateTime {
    int64_t year = 2001;
    unsigned month = 1;
    unsigned day = 1;
    unsigned hour = 0;
    unsigned minute = 0;
    unsigned second = 0;
    unsigned weekday = 2;

    bool operator==(const LocalDateTime&) const = default;
};

// Gregorian day arithmetic in one time zone, remembering the locale it was made for.
// Day boundaries come from the system zone database.
class Calendar {
public:
    Calendar(Locale locale, TimeZone timeZone)
        : m_locale(std::move(locale))
        , m_timeZone(std::move(timeZone)) {}

    const Locale& locale() const { return m_locale; }
    const TimeZone& timeZone() const { return m_timeZone; }

    LocalDateTime components(Instant at) const;
    // Days since 1970-01-01 of the local date holding `at`.
    int64_t dayNumber(Instant at) const;
    // The first moment of the local day holding `at` (midnight, or the first
    // moment after a skipped midnight).
    Instant startOfDay(Instant at) const;
    // The first moment of the local day `dayNumber`.
    Instant startOfDay(int64_t dayNumber) const;
    // Whole days from the day holding `from` to the day holding `to`.
    int64_t daysBetween(Instant from, Instant to) const { return dayNumber(to) - dayNumber(from); }
    // The instant of a local date and time of day.
    Instant date(int64_t year, unsigned month, unsigned day, unsigned hour = 0, unsigned minute = 0,
                 unsigned second = 0) const;

    bool operator==(const Calendar&) const = default;

private:
    Locale m_locale;
    TimeZone m_timeZone;
};

} // namespace corvane
