#pragma once

#include "engine/source/LiveSource.h"
#include "markets/QuoteProvider.h"

#include <string>
#include <vector>

namespace corvane {

// Puts a quote provider under the scheduler: the provider's identity, limits,
// credit and cadence, live data only, and the provider's cost for every fetch.
// Holds no state of its own; copies share the provider.
class MarketsSource : public LiveSource {
public:
    // `symbols` empty means every instrument the provider knows. Throws
    // std::invalid_argument when `provider` is null.
    explicit MarketsSource(QuoteProviderPtr provider, std::vector<std::string> symbols = {});

    const QuoteProviderPtr& provider() const { return m_provider; }
    const std::vector<std::string>& symbols() const { return m_symbols; }

    SourceID id() const override { return m_provider->id(); }
    RateLimit rateLimit() const override { return m_provider->rateLimit(); }
    std::optional<Attribution> attribution() const override { return m_provider->attribution(); }
    std::set<FetchKind> kinds() const override { return {FetchKind::live}; }
    PollPolicy pollPolicy() const override { return m_provider->pollPolicy(); }
    int64_t cost(const FetchPlan&) const override { return m_provider->requestsPerFetch(); }

    // Nothing (and no question to the provider) unless the plan asks for live
    // data; otherwise the provider's quotes. Its errors pass unchanged.
    Task<std::vector<LiveItemPtr>> fetch(FetchPlan plan) const override;

private:
    QuoteProviderPtr m_provider;
    std::vector<std::string> m_symbols;
};

} // namespace corvane
