/*
 * Converts between instants and local wall-clock times. A zone holds either a pointer into the
 * date library's database or, when that pointer is null, a constant offset, and both conversions
 * branch on it. Exceptions from the library become an absent zone, UTC or a zero offset.
 */
#include "engine/base/TimeZone.h"

#include "engine/base/Numbers.h"

#include <date/tz.h>

#include <cmath>
#include <cstdlib>

namespace corvane {

namespace {

const date::time_zone* locate(std::string_view name) {
    try {
        return date::locate_zone(name);
    } catch (const std::exception&) {
        return nullptr;
    }
}

// Hours and minutes come from the magnitude, as the sign is already in the prefix: -12600 gives
// 12600 / 3600 = 3 and 210 % 60 = 30, so "GMT-03:30".
std::string offsetName(int32_t seconds) {
    std::string name = seconds < 0 ? "GMT-" : "GMT+";
    const int32_t magnitude = std::abs(seconds);
    const auto two = [](int32_t v) {
        return (v < 10 ? "0" : "") + formatInteger(v);
    };
    name += two(magnitude / 3600) + ":" + two(magnitude / 60 % 60);
    return name;
}

} // namespace

std::optional<TimeZone> TimeZone::named(std::string_view identifier) {
    // Answered without the database, so both names work even when it can't be read; "GMT" comes
    // back with the identifier "UTC".
    if (identifier == "UTC" || identifier == "GMT")
        return utc();
    if (const auto* zone = locate(identifier))
        return TimeZone(std::string(identifier), zone, 0);
    return std::nullopt;
}

TimeZone TimeZone::utc() {
    return TimeZone("UTC", nullptr, 0);
}

TimeZone TimeZone::fixed(int32_t offsetSeconds) {
    if (offsetSeconds == 0)
        return utc();
    return TimeZone(offsetName(offsetSeconds), nullptr, offsetSeconds);
}

TimeZone TimeZone::current() {
    // An empty or unknown TZ value falls through to the system's zone. A leading ':' is the POSIX
    // way to mark a zone name and isn't part of it.
    if (const char* tz = std::getenv("TZ"); tz && *tz) {
        std::string_view name(tz);
        if (name.front() == ':')
            name.remove_prefix(1);
        if (auto zone = named(name))
            return *zone;
    }
    try {
        if (const auto* zone = date::current_zone())
            return TimeZone(std::string(zone->name()), zone, 0);
    } catch (const std::exception&) {
    }
    return utc();
}

int32_t TimeZone::offsetSeconds(Instant at) const {
    if (!m_zone)
        return m_fixedOffset;
    // Rounds down so that moments before 1970 fall in the right second: -0.5 belongs to second -1,
    // where a plain cast would give 0.
    const double unix = std::floor(at.unixTime());
    const date::sys_seconds when{std::chrono::seconds(saturatingInt64(unix))};
    try {
        return static_cast<int32_t>(m_zone->get_info(when).offset.count());
    } catch (const std::exception&) {
        return 0;
    }
}

Instant TimeZone::instant(int64_t daysSince1970, int64_t secondOfDay) const {
    const int64_t local = daysSince1970 * 86400 + secondOfDay;
    int64_t offset = m_fixedOffset;
    if (m_zone) {
        try {
            const date::local_seconds when{std::chrono::seconds(local)};
            // For a skipped time, the offset before the change moves it forward by the
            // gap; for a repeated one, it picks the earlier of the two instants.
            offset = m_zone->get_info(when).first.offset.count();
        } catch (const std::exception&) {
            offset = 0;
        }
    }
    return Instant::fromUnix(static_cast<double>(local - offset));
}

} // namespace corvane
