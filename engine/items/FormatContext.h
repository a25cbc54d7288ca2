#pragma once

#include "engine/base/Calendar.h"
#include "engine/base/Instant.h"
#include "engine/base/Locale.h"
#include "engine/base/TimeZone.h"

#include <set>
#include <string>

namespace corvane {

// What text is formatted in: the moment it is written for, the user's locale and
// time zone, a calendar carrying both, and the upper-case codes of followed teams,
// drivers and players to pick out in lists of competitors.
struct FormatContext {
    Instant now;
    Locale locale;
    TimeZone timeZone;
    Calendar calendar;
    std::set<std::string> emphasis;

    FormatContext(Instant now, Locale locale, TimeZone timeZone, std::set<std::string> emphasis = {})
        : now(now)
        , locale(locale)
        , timeZone(timeZone)
        , calendar(locale, timeZone)
        , emphasis(std::move(emphasis)) {}
};

} // namespace corvane
