#include "markets/upstox/UpstoxProvider.h"

#include "BuildSettings.h"
#include "engine/base/Log.h"
#include "engine/base/Numbers.h"
#include "engine/base/Url.h"
#include "engine/http/SourceError.h"
#include "markets/upstox/UpstoxJson.h"
#include "markets/upstox/UpstoxWatchlist.h"

#include <stdexcept>
#include <unordered_map>

namespace corvane {

namespace {

std::string endpoint(std::string_view path) {
    return std::string(build::marketDataBase) + std::string(path);
}

// Instrument keys hold "|" and spaces ("NSE_INDEX|Nifty 50"); each key is
// encoded byte by byte, and the commas between keys stay as they are.
std::string instrumentQuery(const std::vector<UpstoxInstrument>& instruments) {
    std::string keys;
    for (const auto& instrument : instruments) {
        if (!keys.empty())
            keys += ',';
        keys += percentEncode(instrument.key);
    }
    return "instrument_key=" + keys;
}

} // namespace

UpstoxProvider::UpstoxProvider(std::shared_ptr<HTTPTransport> transport, MarketCalendar calendar, Clock now,
                               std::vector<UpstoxInstrument> watchlist, TokenSupplier token)
    : m_http(std::move(transport), now)
    , m_now(std::move(now))
    , m_token(std::move(token))
    , m_calendar(std::move(calendar))
    , m_watchlist(std::move(watchlist))
    , m_strand(makeStrand()) {
    if (!m_token)
        throw std::invalid_argument("UpstoxProvider needs a token supplier");
    if (m_watchlist.size() > UpstoxWatchlist::limit)
        m_watchlist.resize(UpstoxWatchlist::limit);
}

RateLimit UpstoxProvider::rateLimit() const {
    return RateLimit{.perSecond = 50, .perMinute = 500, .perHour = 2000, .perDay = std::nullopt};
}

std::optional<Attribution> UpstoxProvider::attribution() const {
    return Attribution{"Prices: Upstox, through your own account", Url::parse(homePage)};
}

Task<std::vector<Quote>> UpstoxProvider::fetchQuotes(std::vector<std::string> symbols) {
    return onStrand(m_strand, fetchOnStrand(std::move(symbols)));
}

Task<std::vector<Quote>> UpstoxProvider::fetchOnStrand(std::vector<std::string> symbols) {
    const std::vector<UpstoxInstrument> chosen = UpstoxWatchlist::instruments(symbols, m_watchlist);
    if (chosen.empty())
        co_return std::vector<Quote>{};

    Task<std::optional<std::string>> pendingToken = m_token();
    const std::optional<std::string> token = co_await std::move(pendingToken);
    if (!token || token->empty())
        throw SourceError::unauthorized();

    const HTTPHeaders headers{{"Authorization", "Bearer " + *token}, {"Accept", "application/json"}};
    const Instant now = m_now();

    const auto url = Url::parse(endpoint(pricesPath) + "?" + instrumentQuery(chosen));
    if (!url)
        throw SourceError::malformed("bad instrument keys");

    Task<std::string> pendingBody = m_http.get(*url, headers);
    const std::string body = co_await std::move(pendingBody);
    const auto prices = HTTPClient::decode<Upstox::Prices>(body);
    if (prices.dropped > 0)
        Log::providers().error("Upstox: dropped " + formatInteger(prices.dropped) + " unreadable prices");

    Task<MarketState> pendingState = marketState(headers, now);
    const MarketState state = co_await std::move(pendingState);
    const std::optional<Instant> opensAt = m_calendar.nextChange(state, now);

    // The service may list an instrument twice under different names; the first one counts.
    std::unordered_map<std::string, const Upstox::Prices::Entry*> byToken;
    for (const auto& entry : prices.entries)
        byToken.emplace(entry.instrumentToken, &entry);

    const auto count = static_cast<int64_t>(chosen.size());
    std::vector<Quote> quotes;
    for (int64_t index = 0; index < count; ++index) {
        const UpstoxInstrument& instrument = chosen[static_cast<size_t>(index)];
        const auto found = byToken.find(instrument.key);
        if (found == byToken.end())
            continue;
        const Upstox::Prices::Entry& entry = *found->second;
        // Without a previous close the move reads 0.00% rather than a made-up one.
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
    co_return quotes;
}

Task<MarketState> UpstoxProvider::marketState(HTTPHeaders headers, Instant now) {
    if (m_status) {
        const double age = now.since(m_status->second);
        // A clock set back makes the age negative; such a memory proves nothing.
        if (age >= 0 && age < statusMemory)
            co_return m_status->first;
    }

    const auto url = Url::parse(endpoint(statusPath));
    if (!url)
        co_return m_calendar.state(now);

    std::optional<MarketState> state;
    try {
        Task<std::string> pendingBody = m_http.get(*url, headers);
        const std::string body = co_await std::move(pendingBody);
        state = Upstox::state(HTTPClient::decode<Upstox::Status>(body).data.status);
    } catch (const std::exception& error) {
        if (isCancellation(error))
            throw;
        // The status only refines the calendar; any failure leaves the calendar in charge.
    }
    if (!state)
        co_return m_calendar.state(now);
    m_status = std::pair{*state, now};
    co_return *state;
}

} // namespace corvane
