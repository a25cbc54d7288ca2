#pragma once

#include "engine/base/Instant.h"
#include "engine/base/TimeZone.h"
#include "markets/MarketState.h"

#include <cstdint>
#include <optional>

namespace corvane {

// An exchange's trading hours: the same hours every weekday, Saturdays and
// Sundays closed, no holidays. Minutes count from local midnight in `timeZone`
// and are placed as exact seconds after the start of the local day. A plain
// value compared over all four fields; safe to share between threads.
struct MarketCalendar {
    // How many days ahead the search for the next opening looks before giving up.
    static constexpr int searchDays = 8;

    TimeZone timeZone;
    int64_t preOpen = 0; // start of the pre-open period
    int64_t open = 0;    // start of normal trading
    int64_t close = 0;   // end of normal trading

    // NSE and BSE: Asia/Kolkata, pre-open 09:00, open 09:15, close 15:30. UTC
    // when the system has no such zone.
    static MarketCalendar india();

    // Closed all weekend; otherwise open from `open` up to (not including)
    // `close`, pre-open from `preOpen` up to `open`, and closed at other times.
    MarketState state(Instant at) const;

    // When the market next changes from a quote's point of view: nothing while
    // open; during pre-open the next opening strictly after `after`; while
    // closed the next pre-open strictly after `after`. Never fails: when no
    // weekday qualifies within `searchDays`, `after` plus one day.
    std::optional<Instant> nextChange(MarketState from, Instant after) const;

    bool operator==(const MarketCalendar&) const = default;

private:
    // The first weekday occurrence of `minute` strictly after `after`.
    Instant next(int64_t minute, Instant after) const;
};

} // namespace corvane
