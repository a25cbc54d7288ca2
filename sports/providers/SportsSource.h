#pragma once

#include "engine/source/LiveSource.h"
#include "sports/model/Follow.h"
#include "sports/providers/ScoreProvider.h"

#include <optional>
#include <set>
#include <vector>

namespace corvane {

// Adapts one score provider and the user's follow list to the source contract, so
// the scheduler polls a sports service like any other source. A plain value fixed
// at creation; every copy shares the one provider.
//
// id, rate limit, attribution and poll policy are the provider's. The kinds follow
// its capabilities (live, upcoming, and standings as reference; search adds none),
// and a plan costs the provider's requests of every kind it asks for and the
// provider serves, at least 1.
class SportsSource final : public LiveSource {
public:
    // `follows` is handed to every provider call unchanged and in its order;
    // `standbyFor` names the primary source this one stands in for, if any.
    SportsSource(ScoreProviderPtr provider, std::vector<Follow> follows,
                 std::optional<SourceID> standbyFor = std::nullopt);

    const ScoreProviderPtr& provider() const { return m_provider; }
    const std::vector<Follow>& follows() const { return m_follows; }

    SourceID id() const override { return m_provider->identity().id; }
    RateLimit rateLimit() const override { return m_provider->identity().rateLimit; }
    std::optional<Attribution> attribution() const override { return m_provider->identity().attribution; }
    std::set<FetchKind> kinds() const override;
    PollPolicy pollPolicy() const override { return m_provider->pollPolicy(); }
    int64_t cost(const FetchPlan& plan) const override;
    std::optional<SourceID> standbyFor() const override { return m_standbyFor; }

    // Live events, then coming events, then tables, each in the provider's order,
    // for the kinds the plan asks for and the provider serves. The provider's calls
    // are made one after another; the first that fails fails the whole fetch with
    // its error, later calls are not made and earlier items are dropped. Nothing is
    // filtered: matching the follows is the provider's business.
    Task<std::vector<LiveItemPtr>> fetch(FetchPlan plan) const override;

private:
    ScoreProviderPtr m_provider;
    std::vector<Follow> m_follows;
    std::optional<SourceID> m_standbyFor;
};

} // namespace corvane
