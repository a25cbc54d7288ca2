/*
 * Answers event and standings fetches by building a fresh snapshot and filtering it, so a result
 * depends on the clock and not on earlier fetches. The public fetches only wrap a private
 * coroutine and hand it to the strand, which is what lets snapshot() fill m_scripts without a
 * lock. Search goes past the snapshot and reads the follow catalogue instead.
 */
#include "sports/demo/DemoProvider.h"

#include "sports/catalog/FollowCatalog.h"
#include "sports/demo/DemoTimeline.h"

#include <stdexcept>

namespace corvane {

DemoProvider::DemoProvider(Instant startedAt, PollPolicy pollPolicy, NowFunction now,
                           std::optional<std::filesystem::path> resources)
    : m_startedAt(startedAt)
    , m_pollPolicy(std::move(pollPolicy))
    , m_now(std::move(now))
    , m_resources(std::move(resources))
    , m_strand(makeStrand()) {
    // Tests the member, since the parameter has already been moved from.
    if (!m_now)
        throw std::invalid_argument("DemoProvider needs a clock");
}

const ProviderIdentity& DemoProvider::identity() const {
    return ProviderIdentity::demo();
}

Task<std::vector<SportEvent>> DemoProvider::fetchLive(std::vector<Follow> follows) {
    return onStrand(m_strand, eventsOnStrand(std::move(follows), Phase::started));
}

Task<std::vector<SportEvent>> DemoProvider::fetchUpcoming(std::vector<Follow> follows) {
    return onStrand(m_strand, eventsOnStrand(std::move(follows), Phase::scheduled));
}

Task<std::vector<Standings>> DemoProvider::fetchStandings(std::vector<Follow> follows) {
    return onStrand(m_strand, standingsOnStrand(std::move(follows)));
}

Task<std::vector<EntityResult>> DemoProvider::searchEntities(std::string query) {
    return onStrand(m_strand, searchOnStrand(std::move(query)));
}

DemoSnapshot DemoProvider::snapshot() {
    // A failed load keeps nothing, so the next fetch reads the files again.
    if (!m_scripts)
        m_scripts = m_resources ? DemoScripts::load(*m_resources) : DemoScripts::load();
    // The clock is read after any loading, so a slow first load does not date the snapshot too
    // early.
    return DemoTimeline::snapshot(*m_scripts, m_startedAt, m_now());
}

Task<std::vector<SportEvent>> DemoProvider::eventsOnStrand(std::vector<Follow> follows, Phase phase) {
    DemoSnapshot taken = snapshot();
    std::vector<SportEvent> events;
    for (auto& event : taken.events) {
        // Whatever is not scheduled counts as started, so one snapshot splits between the two
        // fetches with no event in both. Two separate fetches take two snapshots, and an event
        // that starts in between can turn up in both.
        const bool scheduled = event.status.is<EventStatus::Scheduled>();
        if (scheduled != (phase == Phase::scheduled))
            continue;
        if (Follow::includes(event.sport, event.tags(), follows))
            events.push_back(std::move(event));
    }
    co_return events;
}

Task<std::vector<Standings>> DemoProvider::standingsOnStrand(std::vector<Follow> follows) {
    DemoSnapshot taken = snapshot();
    std::vector<Standings> tables;
    for (auto& standings : taken.standings)
        if (Follow::includes(standings.sport, standings.tags(), follows))
            tables.push_back(std::move(standings));
    co_return tables;
}

Task<std::vector<EntityResult>> DemoProvider::searchOnStrand(std::string query) {
    // The scripts are not needed here, so a search works even while they fail to load.
    std::vector<EntityResult> entries;
    for (Sport sport : {Sport::cricket, Sport::f1, Sport::tennis, Sport::football}) {
        const auto& ofSport = FollowCatalog::entries(sport);
        entries.insert(entries.end(), ofSport.begin(), ofSport.end());
    }
    co_return FollowCatalog::search(query, entries);
}

} // namespace corvane
