/*
 * Turns instants into local dates and back by counting whole days since 1970-01-01. Reading a date
 * adds the zone's offset to the unix time in localSeconds() and splits the sum by a floored
 * division; the other direction hands a day number and a second of the day to the zone, which
 * finds the instant.
 */
#include "engine/base/Calendar.h"

#include "engine/base/Numbers.h"

#include <algorithm>
#include <cmath>

namespace corvane {

namespace {

// Seconds since 1970 of the local wall clock, floored to whole seconds. Instants
// beyond the distant past or future are held there, so no sum can overflow.
int64_t localSeconds(const TimeZone& zone, Instant at) {
    // NaN is replaced before the clamp: comparisons with it are false, so std::clamp would let it
    // through.
    const Instant held = std::isnan(at.secondsSinceReferenceDate())
                             ? Instant(0)
                             : std::clamp(at, Instant::distantPast(), Instant::distantFuture());
    return saturatingInt64(std::floor(held.unixTime())) + zone.offsetSeconds(held);
}

// Integer division truncates toward zero, so an inexact negative quotient is lowered by one: -1 by
// 86400 gives -1, not 0.
int64_t floorDiv(int64_t a, int64_t b) {
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)));
}

} // namespace

LocalDateTime Calendar::components(Instant at) const {
    const int64_t local = localSeconds(m_timeZone, at);
    const int64_t days = floorDiv(local, 86400);
    // As the day is floored, this stays within 0 to 86399 before 1970 too: local second -1 is day
    // -1, second 86399, or 23:59:59.
    const int64_t secondOfDay = local - days * 86400;
    const CivilDate date = civilFromDays(days);
    LocalDateTime out;
    out.year = date.year;
    out.month = date.month;
    out.day = date.day;
    out.hour = static_cast<unsigned>(secondOfDay / 3600);
    out.minute = static_cast<unsigned>(secondOfDay / 60 % 60);
    out.second = static_cast<unsigned>(secondOfDay % 60);
    // 1970-01-01 was a Thursday (5 when Sunday is 1).
    out.weekday = static_cast<unsigned>((days % 7 + 7 + 4) % 7 + 1);
    return out;
}

int64_t Calendar::dayNumber(Instant at) const {
    return floorDiv(localSeconds(m_timeZone, at), 86400);
}

Instant Calendar::startOfDay(Instant at) const {
    return startOfDay(dayNumber(at));
}

Instant Calendar::startOfDay(int64_t day) const {
    return m_timeZone.instant(day, 0);
}

Instant Calendar::date(int64_t year, unsigned month, unsigned day, unsigned hour, unsigned minute,
                       unsigned second) const {
    return m_timeZone.instant(daysFromCivil(year, month, day),
                              static_cast<int64_t>(hour) * 3600 + minute * 60 + second);
}

} // namespace corvane
