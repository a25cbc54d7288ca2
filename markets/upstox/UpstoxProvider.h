#pragma once

#include "engine/async/Async.h"
#include "engine/http/HTTPClient.h"
#include "engine/http/HTTPHeaders.h"
#include "engine/http/HTTPTransport.h"
#include "markets/MarketCalendar.h"
#include "markets/QuoteProvider.h"
#include "markets/upstox/UpstoxInstrument.h"
#include "markets/upstox/UpstoxMapper.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace corvane {

// Prices of the watch list from the user's own market-data account: one
// last-traded-price request for the whole list and one NSE status request,
// which a status read less than a minute ago stands in for. When the status
// cannot be had, the trading calendar decides. What the answers mean is
// UpstoxMapper's.
//
// The token goes only into requests under the base address; it is never logged
// and never part of an error text. fetchQuotes runs on the provider's strand,
// one call at a time; the remembered status is touched only there.
class UpstoxProvider : public QuoteProvider {
public:
    // Returns the stored token; called from the provider's strand, so it must be
    // safe from any thread.
    using TokenSupplier = std::function<Task<std::optional<std::string>>()>;

    static inline const SourceID sourceID = UpstoxMapper::sourceID;
    static constexpr std::string_view pricesPath = "/v3/market-quote/ltp";
    static constexpr std::string_view statusPath = "/v2/market/status/NSE";
    static constexpr std::string_view homePage = "https://upstox.com";
    // How long a status read from the service stands for the next fetches, in seconds.
    static constexpr double statusMemory = 60;

    // Keeps the first UpstoxWatchlist::limit instruments of `watchlist`. `apiBase`
    // is the service's scheme, host and optional port ("https://api.example.org");
    // the two paths are read under it. Sends nothing. Throws std::invalid_argument
    // when the transport, the clock or the supplier is missing.
    UpstoxProvider(std::shared_ptr<HTTPTransport> transport, MarketCalendar calendar, NowFunction now,
                   std::vector<UpstoxInstrument> watchlist, TokenSupplier token,
                   std::string apiBase = defaultAPIBase());

    // The base address the build was configured with.
    static std::string defaultAPIBase();

    SourceID id() const override { return sourceID; }
    // 50 a second, 500 a minute, 2000 an hour, no daily cap.
    RateLimit rateLimit() const override;
    std::optional<Attribution> attribution() const override;
    int64_t requestsPerFetch() const override { return 2; }

    const std::vector<UpstoxInstrument>& watchlist() const { return m_watchlist; }

    // Quotes of the watch-list instruments picked by `symbols` (all when empty),
    // as UpstoxMapper::quotes makes them. Throws SourceError: unauthorized
    // without a token, malformed for keys that make no URL or an answer that is
    // not the expected JSON, and the HTTP client's errors unchanged. With nothing
    // picked it returns at once, asking neither for the token nor the service.
    Task<std::vector<Quote>> fetchQuotes(std::vector<std::string> symbols) override;

private:
    // Both run on m_strand.
    Task<std::vector<Quote>> fetchOnStrand(std::vector<std::string> symbols);
    Task<MarketState> marketState(HTTPHeaders headers, Instant now);

    HTTPClient m_http;
    NowFunction m_now;
    TokenSupplier m_token;
    MarketCalendar m_calendar;
    std::vector<UpstoxInstrument> m_watchlist;
    std::string m_apiBase;
    Executor m_strand;
    std::optional<std::pair<MarketState, Instant>> m_status; // state and when it was read; on m_strand only
};

} // namespace corvane
