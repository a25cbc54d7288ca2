#pragma once

#include "engine/base/Calendar.h"
#include "engine/base/Instant.h"
#include "engine/scheduling/DailyUsage.h"
#include "engine/source/RateLimit.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace corvane {

// One source's request accounting against its RateLimit: sliding windows of 1,
// 60 and 3600 s, the day's count (which the scheduler saves through UsageStore),
// the earliest time a fetch of some cost may go, and the live interval stretched
// so that the requests left today last until midnight.
//
// A plain value owned by the scheduler; it never reads a clock, every operation
// is given the current instant. The day changes lazily: the next charge on a new
// day restarts the count, and the reads already count another day's usage as 0.
// Costs below 0 count as 0.
class QuotaBudget {
public:
    // Requests of the day that the stretched interval keeps back.
    static constexpr int64_t reserve = 4;
    // Charges older than this are forgotten: no window is longer.
    static constexpr double longestWindow = 3600;
    // When the calendar finds no next midnight, the day is taken to last this long.
    static constexpr double fallbackDayLength = 86400;

    // A sliding window: at most `limit` requests in any `length` seconds.
    struct Window {
        double length = 0;
        int64_t limit = 0;
        bool operator==(const Window&) const = default;
    };

    // `count` requests charged at `at`. The requests of one instant are held as
    // one entry, so a costly fetch does not take room per request.
    struct Charge {
        Instant at;
        int64_t count = 0;
        bool operator==(const Charge&) const = default;
    };

    // Starts with no remembered request times. `saved` is kept when it counts the
    // day of `now`; otherwise (absent, or another day) the count starts at 0.
    QuotaBudget(RateLimit limits, Calendar calendar, std::optional<DailyUsage> saved, Instant now);

    const RateLimit& limits() const { return m_limits; }
    const DailyUsage& usage() const { return m_usage; }
    const Calendar& calendar() const { return m_calendar; }
    // The requests charged in the hour before the latest charge, oldest first.
    const std::vector<Charge>& recent() const { return m_recent; }

    // The earliest instant a fetch of `cost` may be made: `at` when nothing holds
    // it, the next midnight when the day's limit is used up (or later when a
    // window still holds it), the moment enough requests leave a full window, and
    // the distant future when the cost can never fit a window or the day.
    Instant earliestAllowed(int64_t cost, Instant at) const;
    bool canSpend(int64_t cost, Instant at) const { return earliestAllowed(cost, at) <= at; }

    // Charges a fetch of `cost` at `at`: a new day restarts the count at `cost`.
    void record(int64_t cost, Instant at);

    // Requests left today under the per-day limit (never below 0); absent without one.
    std::optional<int64_t> remainingToday(Instant at) const;

    // `interval` unchanged without a per-day limit; otherwise at least the time to
    // midnight shared among the fetches of `cost` that still fit today after the
    // reserve, and the whole time to midnight when not even one fits.
    double stretchedInterval(double interval, int64_t cost, Instant at) const;

    // The first instant after `after` whose local time reads 00:00:00 (a skipped
    // midnight gives the first moment after it, a repeated one its first
    // occurrence); `after` plus a day when there is none.
    Instant nextMidnight(Instant after) const;

    // The windows of the limits that are set, in the order 1 s, 60 s, 3600 s.
    std::vector<Window> windows() const;

    bool operator==(const QuotaBudget&) const = default;

private:
    int64_t todayCount(Instant at) const;

    RateLimit m_limits;
    DailyUsage m_usage;
    std::vector<Charge> m_recent;
    Calendar m_calendar;
};

} // namespace corvane
