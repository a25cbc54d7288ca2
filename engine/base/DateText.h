#pragma once

#include "engine/base/Instant.h"
#include "engine/base/Locale.h"
#include "engine/base/TimeZone.h"

#include <string>
#include <string_view>

namespace corvane {

// Locale-aware date and time texts through ICU. The zone's offset at the instant
// comes from the system database and is handed to ICU as a fixed offset. Safe to
// call from any thread (formatters are kept per thread).
class DateText {
public:
    // The locale's short time style with no date: "14:05", "2:05 PM".
    static std::string shortTime(Instant at, const Locale& locale, const TimeZone& zone);
    // A skeleton such as "EEE" (abbreviated weekday) or "dMMM" (day and
    // abbreviated month), laid out in the locale's order.
    static std::string skeleton(Instant at, std::string_view skeleton, const Locale& locale,
                                const TimeZone& zone);
    // A literal ICU pattern such as "EEE, dd MMM yyyy HH:mm:ss".
    static std::string pattern(Instant at, std::string_view pattern, const Locale& locale,
                               const TimeZone& zone);
};

} // namespace corvane
