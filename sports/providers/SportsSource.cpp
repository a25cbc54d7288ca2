/*
 * Turns a fetch plan into calls on one score provider and wraps the events and tables that come
 * back as live items. The provider's capabilities are the gate throughout: kinds() translates them
 * into fetch kinds, cost() charges by that set, and fetch() tests the same flags before each call,
 * so the three have to change together. Nothing is cached between fetches, and the members are
 * only read after construction.
 */
#include "sports/providers/SportsSource.h"

#include "sports/items/SportEventItem.h"
#include "sports/items/StandingsItem.h"

#include <algorithm>
#include <stdexcept>

namespace corvane {

SportsSource::SportsSource(ScoreProviderPtr provider, std::vector<Follow> follows,
                           std::optional<SourceID> standbyFor)
    : m_provider(std::move(provider))
    , m_follows(std::move(follows))
    , m_standbyFor(std::move(standbyFor)) {
    // The parameter has been moved from by now, so the member is tested. The other methods
    // dereference it without a check of their own.
    if (!m_provider)
        throw std::invalid_argument("SportsSource needs a provider");
}

std::set<FetchKind> SportsSource::kinds() const {
    const ProviderCapabilities capabilities = m_provider->identity().capabilities;
    std::set<FetchKind> kinds;
    if (capabilities.contains(ProviderCapabilities::live))
        kinds.insert(FetchKind::live);
    if (capabilities.contains(ProviderCapabilities::upcoming))
        kinds.insert(FetchKind::upcoming);
    if (capabilities.contains(ProviderCapabilities::standings))
        kinds.insert(FetchKind::reference);
    return kinds;
}

// A plan for live and reference on a provider that serves only live, at 2 requests a fetch, costs
// 2; a plan for upcoming alone sums to 0 and is charged 1.
int64_t SportsSource::cost(const FetchPlan& plan) const {
    const std::set<FetchKind> served = kinds();
    int64_t requests = 0;
    for (FetchKind kind : plan.kinds())
        if (served.contains(kind))
            requests += m_provider->requests(kind);
    // Even a plan that asks for nothing the source serves is charged as a request.
    return std::max<int64_t>(requests, 1);
}

// The coroutine reads the provider and the follow list through this after it resumes, so the
// source must outlive the task.
Task<std::vector<LiveItemPtr>> SportsSource::fetch(FetchPlan plan) const {
    const ProviderCapabilities capabilities = m_provider->identity().capabilities;
    std::vector<LiveItemPtr> items;
    // One call at a time, in this order; an exception leaves at once and takes the
    // items gathered so far with it.
    if (plan.live && capabilities.contains(ProviderCapabilities::live)) {
        // The call takes its list by value, so it gets a copy and m_follows stays whole for the
        // calls below.
        auto call = m_provider->fetchLive(m_follows);
        std::vector<SportEvent> events = co_await std::move(call);
        for (auto& event : events)
            items.push_back(SportEventItem::make(std::move(event)));
    }
    if (plan.upcoming && capabilities.contains(ProviderCapabilities::upcoming)) {
        auto call = m_provider->fetchUpcoming(m_follows);
        std::vector<SportEvent> events = co_await std::move(call);
        for (auto& event : events)
            items.push_back(SportEventItem::make(std::move(event)));
    }
    if (plan.reference && capabilities.contains(ProviderCapabilities::standings)) {
        auto call = m_provider->fetchStandings(m_follows);
        std::vector<Standings> tables = co_await std::move(call);
        for (auto& table : tables)
            items.push_back(StandingsItem::make(std::move(table)));
    }
    co_return items;
}

} // namespace corvane
