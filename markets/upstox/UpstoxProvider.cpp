/*
 * Fetches quotes for watched symbols with the user's token. A fetch picks the instruments, obtains
 * the token, requests prices, settles the market state and hands everything to the mapper. The
 * state comes from a remembered status, a fresh status request or the calendar, in that order.
 * Fetches run on a strand, which guards the remembered status they share.
 */
#include "markets/upstox/UpstoxProvider.h"

#include "BuildSettings.h"
#include "engine/base/Url.h"
#include "engine/http/SourceError.h"
#include "markets/upstox/UpstoxWatchlist.h"

#include <stdexcept>

namespace corvane {

// `now` is copied into m_http and moved into m_now, so m_http has to be initialised before m_now.
UpstoxProvider::UpstoxProvider(std::shared_ptr<HTTPTransport> transport, MarketCalendar calendar,
                               NowFunction now, std::vector<UpstoxInstrument> watchlist, TokenSupplier token,
                               std::string apiBase)
    : m_http(std::move(transport), now)
    , m_now(std::move(now))
    , m_token(std::move(token))
    , m_calendar(std::move(calendar))
    , m_watchlist(std::move(watchlist))
    , m_apiBase(std::move(apiBase))
    , m_strand(makeStrand()) {
    if (!m_token)
        throw std::invalid_argument("UpstoxProvider needs a token supplier");
    // An overlong watch list is cut to its first entries rather than refused.
    if (m_watchlist.size() > UpstoxWatchlist::limit)
        m_watchlist.resize(UpstoxWatchlist::limit);
}

std::string UpstoxProvider::defaultAPIBase() {
    return build::marketDataBase;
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
    // Nothing to ask for means no token request and no network traffic.
    if (chosen.empty())
        co_return std::vector<Quote>{};

    // The token is requested for each fetch and not stored here, so a changed one takes effect
    // next time. Absent and empty are treated alike.
    Task<std::optional<std::string>> pendingToken = m_token();
    const std::optional<std::string> token = co_await std::move(pendingToken);
    if (!token || token->empty())
        throw SourceError::unauthorized();

    const HTTPHeaders headers{{"Authorization", "Bearer " + *token}, {"Accept", "application/json"}};
    // One reading of the clock serves the status memory, the calendar and the quotes, so they
    // agree however long the requests take.
    const Instant now = m_now();

    const auto url =
        Url::joined(m_apiBase, std::string(pricesPath) + "?" + UpstoxMapper::instrumentQuery(chosen));
    if (!url)
        throw SourceError::malformed("bad instrument keys");

    Task<std::string> pendingBody = m_http.get(*url, headers);
    const std::string body = co_await std::move(pendingBody);
    // Prices are decoded before the status is requested, so a failed price answer ends the fetch
    // without a second request.
    const std::vector<Upstox::Prices::Entry> prices = UpstoxMapper::prices(body);

    Task<MarketState> pendingState = marketState(headers, now);
    const MarketState state = co_await std::move(pendingState);
    co_return UpstoxMapper::quotes(chosen, prices, state, m_calendar.nextChange(state, now), now);
}

Task<MarketState> UpstoxProvider::marketState(HTTPHeaders headers, Instant now) {
    // A remembered status is reused while younger than statusMemory, which spares a request on
    // closely spaced fetches.
    if (m_status) {
        const double age = now.since(m_status->second);
        // A clock set back makes the age negative; such a memory proves nothing.
        if (age >= 0 && age < statusMemory)
            co_return m_status->first;
    }

    const auto url = Url::joined(m_apiBase, statusPath);
    if (!url)
        co_return m_calendar.state(now);

    std::optional<MarketState> state;
    try {
        Task<std::string> pendingBody = m_http.get(*url, headers);
        const std::string body = co_await std::move(pendingBody);
        state = UpstoxMapper::marketState(body);
    } catch (const std::exception& error) {
        // Cancellation has to propagate; swallowed here, a cancelled fetch would carry on and
        // return quotes.
        if (isCancellation(error))
            throw;
        // The status only refines the calendar; any failure leaves the calendar in charge.
    }
    // The calendar's answer is not remembered, so the next fetch asks the service again.
    if (!state)
        co_return m_calendar.state(now);
    // Stamped with the fetch's start time, so the time spent waiting for the answer counts towards
    // its age.
    m_status = std::pair{*state, now};
    co_return *state;
}

} // namespace corvane
