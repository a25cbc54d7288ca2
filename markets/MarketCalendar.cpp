#include "markets/MarketCalendar.h"

#include "engine/base/Calendar.h"
#include "engine/base/Locale.h"

namespace corvane {

namespace {

constexpr double secondsPerDay = 86400;

// Sundays (1) and Saturdays (7) by the Gregorian day of the week in the
// exchange's zone; the user's locale has no say in when an exchange trades.
bool isWeekend(const Calendar& calendar, Instant at) {
    const unsigned weekday = calendar.components(at).weekday;
    return weekday == 1 || weekday == 7;
}

Instant minuteOfDay(Instant startOfDay, int64_t minute) {
    return startOfDay + static_cast<double>(minute) * 60.0;
}

} // namespace

MarketCalendar MarketCalendar::india() {
    return MarketCalendar{
        .timeZone = TimeZone::named("Asia/Kolkata").value_or(TimeZone::utc()),
        .preOpen = 9 * 60,
        .open = 9 * 60 + 15,
        .close = 15 * 60 + 30,
    };
}

MarketState MarketCalendar::state(Instant at) const {
    const Calendar calendar(Locale::posix(), timeZone);
    if (isWeekend(calendar, at))
        return MarketState::closed;
    const Instant day = calendar.startOfDay(at);
    if (at >= minuteOfDay(day, open) && at < minuteOfDay(day, close))
        return MarketState::open;
    if (at >= minuteOfDay(day, preOpen) && at < minuteOfDay(day, open))
        return MarketState::preOpen;
    return MarketState::closed;
}

std::optional<Instant> MarketCalendar::nextChange(MarketState from, Instant after) const {
    switch (from) {
    case MarketState::open:
        return std::nullopt;
    case MarketState::preOpen:
        return next(open, after);
    case MarketState::closed:
        return next(preOpen, after);
    }
    return std::nullopt;
}

Instant MarketCalendar::next(int64_t minute, Instant after) const {
    const Calendar calendar(Locale::posix(), timeZone);
    Instant cursor = after;
    for (int attempt = 0; attempt < searchDays; ++attempt) {
        const Instant candidate = minuteOfDay(calendar.startOfDay(cursor), minute);
        if (candidate > after && !isWeekend(calendar, candidate))
            return candidate;
        const Instant nextDay = calendar.startOfDay(calendar.dayNumber(cursor) + 1);
        // At the calendar's far bounds the next day may not be later; step on by hand.
        cursor = nextDay > cursor ? nextDay : cursor + secondsPerDay;
    }
    return after + secondsPerDay;
}

} // namespace corvane
