/*
 * Fetches quotes from the provider for live plans and hands each one out as its own shared,
 * immutable item; other plans get an empty list.
 */
#include "markets/MarketsSource.h"

#include <stdexcept>

namespace corvane {

MarketsSource::MarketsSource(QuoteProviderPtr provider, std::vector<std::string> symbols)
    : m_provider(std::move(provider))
    , m_symbols(std::move(symbols)) {
    // Checked once here, because id(), rateLimit() and the other forwarding methods dereference
    // the provider without a test.
    if (!m_provider)
        throw std::invalid_argument("MarketsSource needs a provider");
}

Task<std::vector<LiveItemPtr>> MarketsSource::fetch(FetchPlan plan) const {
    if (!plan.live)
        co_return std::vector<LiveItemPtr>{};
    // Held here so the provider lasts for the whole fetch.
    const QuoteProviderPtr provider = m_provider;
    Task<std::vector<Quote>> pending = provider->fetchQuotes(m_symbols);
    std::vector<Quote> quotes = co_await std::move(pending);
    std::vector<LiveItemPtr> items;
    items.reserve(quotes.size());
    for (auto& quote : quotes)
        items.push_back(std::make_shared<const Quote>(std::move(quote)));
    co_return items;
}

} // namespace corvane
