#pragma once

#include "engine/base/Instant.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace date {
class time_zone;
}

namespace corvane {

// A time zone read from the system's zone database (/usr/share/zoneinfo); ICU's
// bundled rules are older than the system's, so offsets always come from here.
// A plain value, safe to copy and share between threads.
class TimeZone {
public:
    // An IANA name such as "Asia/Kolkata"; absent when the database lacks it.
    static std::optional<TimeZone> named(std::string_view identifier);
    static TimeZone utc();
    // A zone with a constant offset east of UTC, named "GMT+05:30".
    static TimeZone fixed(int32_t offsetSeconds);
    // The machine's zone ($TZ, else /etc/localtime); UTC when neither can be read.
    static TimeZone current();

    const std::string& identifier() const { return m_identifier; }

    // Seconds east of UTC at the given moment.
    int32_t offsetSeconds(Instant at) const;

    // The instant of a local wall-clock time in this zone. A time that occurs twice
    // (clocks set back) gives the earlier instant; a time skipped by clocks set
    // forward is moved forward by the gap (02:30 becomes 03:30).
    Instant instant(int64_t daysSince1970, int64_t secondOfDay) const;

    bool operator==(const TimeZone& other) const { return m_identifier == other.m_identifier; }

private:
    TimeZone(std::string identifier, const date::time_zone* zone, int32_t fixedOffset)
        : m_identifier(std::move(identifier))
        , m_zone(zone)
        , m_fixedOffset(fixedOffset) {}

    std::string m_identifier;
    const date::time_zone* m_zone = nullptr; // owned by the process-wide database
    int32_t m_fixedOffset = 0;
};

} // namespace corvane
