#pragma once

#include "engine/async/Async.h"
#include "engine/base/Instant.h"
#include "sports/demo/DemoScripts.h"
#include "sports/demo/DemoSnapshot.h"
#include "sports/providers/ScoreProvider.h"

#include <filesystem>
#include <optional>

namespace corvane {

// The sports provider of demo mode: the replayed demo (DemoTimeline) served
// through the provider contract, with no network, no account and no limits.
//
// An actor: the fetches run on the provider's own strand, one at a time. The
// scripts are read by the first fetch that succeeds in loading them and kept for
// the provider's life; until then every fetch tries again and fails with the
// DemoScripts::LoadError of that attempt.
class DemoProvider final : public ScoreProvider {
public:
    // `startedAt` is when loop 1 of the demo begins, so a provider made anew starts
    // the demo over. `resources` replaces the shipped resource folder (a folder
    // holding Demo/<name>.json; tests and tools). `now` is called on the
    // provider's strand. Nothing is read here.
    DemoProvider(Instant startedAt, PollPolicy pollPolicy, NowFunction now,
                 std::optional<std::filesystem::path> resources = std::nullopt);

    // ProviderIdentity::demo().
    const ProviderIdentity& identity() const override;
    PollPolicy pollPolicy() const override { return m_pollPolicy; }
    Instant startedAt() const { return m_startedAt; }

    // The demo's events that are under way, interrupted or finished (live) or
    // still scheduled (upcoming), and its table, each in snapshot order and kept
    // only where Follow::includes admits the item's sport and tags. Each call takes
    // its own snapshot at the clock's current time.
    Task<std::vector<SportEvent>> fetchLive(std::vector<Follow> follows) override;
    Task<std::vector<SportEvent>> fetchUpcoming(std::vector<Follow> follows) override;
    Task<std::vector<Standings>> fetchStandings(std::vector<Follow> follows) override;

    // The built-in follow catalogue of every sport searched for `query`; never fails.
    // Not among the capabilities, so the follow search does not call it.
    Task<std::vector<EntityResult>> searchEntities(std::string query) override;

private:
    enum class Phase { started, scheduled };

    // All run on m_strand.
    Task<std::vector<SportEvent>> eventsOnStrand(std::vector<Follow> follows, Phase phase);
    Task<std::vector<Standings>> standingsOnStrand(std::vector<Follow> follows);
    Task<std::vector<EntityResult>> searchOnStrand(std::string query);
    DemoSnapshot snapshot();

    Instant m_startedAt;
    PollPolicy m_pollPolicy;
    NowFunction m_now;
    std::optional<std::filesystem::path> m_resources;
    Executor m_strand;
    std::optional<DemoScripts> m_scripts; // touched only on m_strand
};

} // namespace corvane
