#pragma once

#include "engine/base/Identifier.h"
#include "engine/base/Instant.h"
#include "markets/MarketState.h"
#include "markets/Quote.h"
#include "markets/upstox/UpstoxInstrument.h"
#include "markets/upstox/UpstoxJson.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace corvane {

// What the market-data service's answers mean: the query naming the instruments,
// the prices, the exchange's status, and the quotes made of them.
//
// Pure functions of their arguments: the time is always passed in, nothing is
// kept, any thread. prices() throws SourceError::malformed for a body that is not
// a price answer and counts the entries it cannot read in one error line of
// Log::providers() ("Upstox: dropped 2 unreadable prices"); nothing else fails.
class UpstoxMapper {
public:
    UpstoxMapper() = delete;

    // The source of every quote made here.
    static inline const SourceID sourceID{"upstox"};

    // "instrument_key=" and the instruments' keys joined with ",". Keys hold "|"
    // and spaces ("NSE_INDEX|Nifty 50"), so each is percent-encoded byte by byte;
    // the commas between them stay as they are.
    static std::string instrumentQuery(const std::vector<UpstoxInstrument>& instruments);

    // The readable entries of a last-traded-price answer, in document order.
    static std::vector<Upstox::Prices::Entry> prices(std::string_view body);

    // The market state a status answer names; absent when the body is not a
    // status answer or its status is unknown (see state()).
    static std::optional<MarketState> marketState(std::string_view body);

    // The market state a status text stands for, compared exactly; absent for a
    // text this program does not know (a holiday notice, a new phase).
    static std::optional<MarketState> state(std::string_view status);

    // A quote for each instrument of `chosen` that has an entry under its key (the
    // first such entry counts), in the order of `chosen`: id "upstox:<symbol>",
    // priority counting down from the number chosen (an instrument without an
    // entry still takes its place in the count), made `now`, in `state` until
    // `opensAt`. Without a previous close above 0 the previous close is the price,
    // so the move reads 0.00% rather than a made-up one.
    static std::vector<Quote> quotes(const std::vector<UpstoxInstrument>& chosen,
                                     const std::vector<Upstox::Prices::Entry>& entries, MarketState state,
                                     std::optional<Instant> opensAt, Instant now);
};

} // namespace corvane
