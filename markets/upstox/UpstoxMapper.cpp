/*
 * Builds the price query for a set of instruments and turns the service's answers into quotes.
 * Quotes are joined to price entries by instrument key, then combined with a market state and
 * times the caller supplies. An unreadable price answer is an error, whereas an unreadable status
 * merely yields no state.
 */
#include "markets/upstox/UpstoxMapper.h"

#include "engine/base/Log.h"
#include "engine/base/Numbers.h"
#include "engine/base/Url.h"
#include "engine/http/HTTPClient.h"
#include "engine/http/SourceError.h"

#include <array>
#include <unordered_map>
#include <utility>

namespace corvane {

std::string UpstoxMapper::instrumentQuery(const std::vector<UpstoxInstrument>& instruments) {
    std::string keys;
    for (const auto& instrument : instruments) {
        if (!keys.empty())
            keys += ',';
        // Encoded before joining, so the separating commas stay literal.
        keys += percentEncode(instrument.key);
    }
    return "instrument_key=" + keys;
}

std::vector<Upstox::Prices::Entry> UpstoxMapper::prices(std::string_view body) {
    Upstox::Prices prices = HTTPClient::decode<Upstox::Prices>(body);
    if (prices.dropped > 0)
        Log::providers().error("Upstox: dropped " + formatInteger(prices.dropped) + " unreadable prices");
    // The move is explicit because returning a member of a local object would otherwise copy the
    // vector.
    return std::move(prices.entries);
}

std::optional<MarketState> UpstoxMapper::marketState(std::string_view body) {
    try {
        // A body that fails to decode and a status missing from the table both end as nullopt, so
        // callers need a single fallback.
        return state(HTTPClient::decode<Upstox::Status>(body).data.status);
    } catch (const SourceError&) {
        return std::nullopt;
    }
}

std::optional<MarketState> UpstoxMapper::state(std::string_view status) {
    // Both pre-open texts share one state, and the closing phases already count as closed.
    static constexpr std::array<std::pair<std::string_view, MarketState>, 6> table{{
        {"NORMAL_OPEN", MarketState::open},
        {"PRE_OPEN_START", MarketState::preOpen},
        {"PRE_OPEN_END", MarketState::preOpen},
        {"NORMAL_CLOSE", MarketState::closed},
        {"CLOSING_START", MarketState::closed},
        {"CLOSING_END", MarketState::closed},
    }};
    for (const auto& [text, state] : table)
        if (text == status)
            return state;
    return std::nullopt;
}

std::vector<Quote> UpstoxMapper::quotes(const std::vector<UpstoxInstrument>& chosen,
                                        const std::vector<Upstox::Prices::Entry>& entries, MarketState state,
                                        std::optional<Instant> opensAt, Instant now) {
    // The service may list an instrument twice under different names; the first one counts.
    std::unordered_map<std::string_view, const Upstox::Prices::Entry*> byKey;
    // emplace leaves an existing key alone, which makes the first entry win. The map borrows its
    // keys and pointers from `entries`, which must stay unchanged while it is in use.
    for (const auto& entry : entries)
        byKey.emplace(entry.instrumentToken, &entry);

    // Signed, to match the arithmetic for priority. With three chosen and no entry for the second,
    // the quotes get priorities 3 and 1.
    const auto count = static_cast<int64_t>(chosen.size());
    std::vector<Quote> quotes;
    for (int64_t index = 0; index < count; ++index) {
        const UpstoxInstrument& instrument = chosen[static_cast<size_t>(index)];
        const auto found = byKey.find(instrument.key);
        if (found == byKey.end())
            continue;
        const Upstox::Prices::Entry& entry = *found->second;
        // An absent, zero or negative close is replaced by the last price.
        const double previousClose =
            entry.previousClose && *entry.previousClose > 0 ? *entry.previousClose : entry.lastPrice;
        quotes.emplace_back(Quote::Fields{
            .id = sourceID.rawValue + ":" + instrument.symbol,
            .symbol = instrument.symbol,
            .name = instrument.name,
            .price = entry.lastPrice,
            .previousClose = previousClose,
            .state = state,
            .decimals = instrument.decimals,
            .updatedAt = now,
            .source = sourceID,
            .opensAt = opensAt,
            .priority = count - index,
        });
    }
    return quotes;
}

} // namespace corvane
