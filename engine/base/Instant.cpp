/*
 * Adds durations with saturation, converts between civil dates and day numbers, and writes and
 * reads ISO 8601 text. The two day conversions count years from 1 March, which puts the leap day
 * last, and work in eras of 400 years, or 146097 days. iso8601() rounds first, then splits the
 * time into a day and a second of the day; fromISO8601() moves one position through the text,
 * checks the ranges and joins the parts again.
 */
#include "engine/base/Instant.h"

#include "engine/base/Numbers.h"

#include <cmath>

namespace corvane {

Instant Instant::adding(double seconds) const {
    if (std::isnan(seconds))
        return *this;
    double sum = m_seconds + seconds;
    // Written as a negation so that a NaN sum, from an instant that was itself NaN, also ends
    // here.
    if (!(sum < distantFutureSeconds))
        return distantFuture();
    if (!(sum > distantPastSeconds))
        return distantPast();
    return Instant(sum);
}

int64_t daysFromCivil(int64_t year, unsigned month, unsigned day) {
    // January and February belong to the previous March-based year: 2024-02-29 counts in 2023.
    year -= month <= 2;
    const int64_t era = (year >= 0 ? year : year - 399) / 400;
    const int64_t yoe = year - era * 400;
    // The month term gives the days before a month counted from March: 0 for March, (153 + 2) / 5
    // = 31 for April.
    const int64_t doy = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // 719468 is the day count from 0000-03-01 to 1970-01-01. For 1970-01-01 itself the era is 4
    // and doe is 135080, so 584388 + 135080 - 719468 = 0.
    return era * 146097 + doe - 719468;
}

CivilDate civilFromDays(int64_t z) {
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const int64_t doe = z - era * 146097;
    // The corrections take out leap days before dividing. On the era's last day, 146096, they give
    // (146096 - 100 + 4 - 1) / 365 = 399; without the last term it would be 400.
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    const unsigned day = static_cast<unsigned>(doy - (153 * mp + 2) / 5 + 1);
    const unsigned month = static_cast<unsigned>(mp < 10 ? mp + 3 : mp - 9);
    return {yoe + era * 400 + (month <= 2), month, day};
}

namespace {

// The sign does not count toward the width: -5 at width 4 becomes "-0005".
void appendPadded(std::string& out, int64_t value, int width) {
    std::string digits = formatInteger(value < 0 ? -value : value);
    if (value < 0)
        out += '-';
    for (int i = static_cast<int>(digits.size()); i < width; ++i)
        out += '0';
    out += digits;
}

// Reads exactly `count` ASCII digits at `pos`.
bool readDigits(std::string_view text, size_t& pos, size_t count, int& value) {
    if (pos + count > text.size())
        return false;
    value = 0;
    for (size_t i = 0; i < count; ++i) {
        char c = text[pos + i];
        if (c < '0' || c > '9')
            return false;
        value = value * 10 + (c - '0');
    }
    // The position moves only on success; `value` may already have changed on a failure.
    pos += count;
    return true;
}

bool expect(std::string_view text, size_t& pos, char c) {
    if (pos < text.size() && text[pos] == c) {
        ++pos;
        return true;
    }
    return false;
}

} // namespace

std::string Instant::iso8601() const {
    // Rounding to milliseconds comes before the split so that it carries: 59.9996 seconds becomes
    // the next minute, not 59 seconds and 1000 milliseconds.
    const double unix = std::floor(unixTime() * 1000.0 + 0.5) / 1000.0;
    const double wholeSeconds = std::floor(unix);
    const int64_t total = static_cast<int64_t>(wholeSeconds);
    const int millis = static_cast<int>(std::lround((unix - wholeSeconds) * 1000.0)) % 1000;
    int64_t days = total / 86400;
    int64_t secondOfDay = total % 86400;
    // Remainders are negative before 1970: a total of -1 becomes day -1, second 86399, which is
    // 1969-12-31T23:59:59Z.
    if (secondOfDay < 0) {
        secondOfDay += 86400;
        --days;
    }
    const CivilDate date = civilFromDays(days);
    std::string out;
    appendPadded(out, date.year, 4);
    out += '-';
    appendPadded(out, date.month, 2);
    out += '-';
    appendPadded(out, date.day, 2);
    out += 'T';
    appendPadded(out, secondOfDay / 3600, 2);
    out += ':';
    appendPadded(out, secondOfDay / 60 % 60, 2);
    out += ':';
    appendPadded(out, secondOfDay % 60, 2);
    if (millis != 0) {
        out += '.';
        appendPadded(out, millis, 3);
    }
    out += 'Z';
    return out;
}

std::optional<Instant> Instant::fromISO8601(std::string_view text, ISO8601Options options) {
    size_t pos = 0;
    int year, month, day, hour, minute, second;
    if (!readDigits(text, pos, 4, year) || !expect(text, pos, '-') || !readDigits(text, pos, 2, month) ||
        !expect(text, pos, '-') || !readDigits(text, pos, 2, day) || !expect(text, pos, 'T') ||
        !readDigits(text, pos, 2, hour) || !expect(text, pos, ':') || !readDigits(text, pos, 2, minute) ||
        !expect(text, pos, ':') || !readDigits(text, pos, 2, second))
        return std::nullopt;
    if (month < 1 || month > 12 || day < 1 || hour > 23 || minute > 59 || second > 59)
        return std::nullopt;
    // The month's length is the distance between two firsts of the month, so leap years need no
    // case of their own; December is measured to January of the next year.
    const int64_t daysInMonth = daysFromCivil(month == 12 ? year + 1 : year, month == 12 ? 1 : month + 1, 1) -
                                daysFromCivil(year, month, 1);
    if (day > daysInMonth)
        return std::nullopt;

    double fraction = 0;
    if (pos < text.size() && text[pos] == '.') {
        if (!options.fractionalSeconds)
            return std::nullopt;
        ++pos;
        double scale = 0.1;
        size_t start = pos;
        while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') {
            fraction += (text[pos] - '0') * scale;
            scale /= 10;
            ++pos;
        }
        // A dot needs at least one digit after it.
        if (pos == start)
            return std::nullopt;
    }

    int offsetSeconds = 0;
    if (pos == text.size()) {
        if (options.requireZone)
            return std::nullopt;
    } else if (text[pos] == 'Z') {
        ++pos;
    } else if (text[pos] == '+' || text[pos] == '-') {
        const int sign = text[pos] == '-' ? -1 : 1;
        ++pos;
        int offsetHours = 0, offsetMinutes = 0;
        if (!readDigits(text, pos, 2, offsetHours))
            return std::nullopt;
        if (pos < text.size()) {
            // The result is ignored because the colon is optional: "+05:30" and "+0530" both give
            // 19800 seconds.
            expect(text, pos, ':');
            if (!readDigits(text, pos, 2, offsetMinutes))
                return std::nullopt;
        }
        if (offsetHours > 23 || offsetMinutes > 59)
            return std::nullopt;
        offsetSeconds = sign * (offsetHours * 3600 + offsetMinutes * 60);
    } else {
        return std::nullopt;
    }
    if (pos != text.size())
        return std::nullopt;

    const int64_t days = daysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day));
    // Local time is UTC plus the offset, so the offset is subtracted: 12:00:00+02:00 is 10:00:00Z.
    const double unix =
        static_cast<double>(days * 86400 + hour * 3600 + minute * 60 + second - offsetSeconds) + fraction;
    return Instant::fromUnix(unix);
}

} // namespace corvane
