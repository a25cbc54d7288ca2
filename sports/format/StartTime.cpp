#include "sports/format/StartTime.h"

#include "engine/base/DateText.h"

#include <algorithm>
#include <cmath>

namespace corvane {

namespace {

constexpr int64_t daysShownAsWeekday = 6;

// A start read from outside data may hold any double; the calendar and the zone
// database work on whole seconds and years, so keep it within years 1 to 4001.
Instant bounded(Instant at) {
    const double seconds = at.secondsSinceReferenceDate();
    if (std::isnan(seconds))
        return Instant::distantFuture();
    return Instant(std::clamp(seconds, Instant::distantPastSeconds, Instant::distantFutureSeconds));
}

} // namespace

std::string StartTime::text(Instant start, const FormatContext& context) {
    const Locale& locale = context.locale;
    const TimeZone& zone = context.timeZone;
    const Instant at = bounded(start);
    const int64_t days = context.calendar.daysBetween(bounded(context.now), at);
    if (days > daysShownAsWeekday)
        return DateText::skeleton(at, "dMMM", locale, zone);
    const std::string time = DateText::shortTime(at, locale, zone);
    if (days < 1)
        return time;
    if (days == 1)
        return "tomorrow " + time;
    return DateText::skeleton(at, "EEE", locale, zone) + " " + time;
}

} // namespace corvane
