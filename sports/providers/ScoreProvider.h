#pragma once

#include "engine/async/Async.h"
#include "engine/source/FetchKind.h"
#include "engine/source/PollPolicy.h"
#include "sports/model/Follow.h"
#include "sports/model/SportEvent.h"
#include "sports/model/Standings.h"
#include "sports/providers/EntityResult.h"
#include "sports/providers/ProviderIdentity.h"
#include "sports/providers/SportsPollPolicy.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace corvane {

// The contract of a sports data service. A provider is an actor: it keeps its
// state on a strand of its own and serves one asynchronous call at a time.
//
// The plain reads (identity() to requests()) are fixed for the provider's life
// and may be called from any thread without waiting. The four operations are
// coroutines that may fail with SourceError (or whatever else the provider
// throws, or CancellationError); each is implemented by every provider, and
// callers check the identity's capabilities before calling one. Arguments are
// taken by value so that a call owns them across its suspensions.
class ScoreProvider {
public:
    virtual ~ScoreProvider() = default;

    // Who the provider is: id, sports, capabilities, rate limit and credit. The
    // reference stays valid for the provider's life.
    virtual const ProviderIdentity& identity() const = 0;
    // The shared sports cadence unless the provider needs its own.
    virtual PollPolicy pollPolicy() const { return sportsPollPolicy(); }
    // The requests one fetch of `kind` costs the service; 1 unless the provider says otherwise.
    virtual int64_t requests(FetchKind kind) const {
        (void)kind;
        return 1;
    }

    // Events under way (and just interrupted or finished) for the follow list.
    virtual Task<std::vector<SportEvent>> fetchLive(std::vector<Follow> follows) = 0;
    // Coming events for the follow list.
    virtual Task<std::vector<SportEvent>> fetchUpcoming(std::vector<Follow> follows) = 0;
    // Tables for the follow list.
    virtual Task<std::vector<Standings>> fetchStandings(std::vector<Follow> follows) = 0;
    // Followable teams, players and competitions matching `query`, best first.
    virtual Task<std::vector<EntityResult>> searchEntities(std::string query) = 0;

    // An actor has one identity; callers share it through ScoreProviderPtr.
    ScoreProvider(const ScoreProvider&) = delete;
    ScoreProvider& operator=(const ScoreProvider&) = delete;

protected:
    ScoreProvider() = default;
};

using ScoreProviderPtr = std::shared_ptr<ScoreProvider>;

} // namespace corvane
