#pragma once

#include "sports/providers/ScoreProvider.h"
#include "tests/support/ReplyGate.h"

#include <exception>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace corvane::testing {

// A score provider whose replies the test sets: each operation returns its current
// reply (empty at first) on every call, or throws the error set for it. Every call
// is recorded with its arguments before it replies; with a gate set, calls then
// wait until the gate opens, so a test can look at calls in flight. Safe to use
// from any thread.
class FakeScoreProvider final : public ScoreProvider {
public:
    enum class Operation { fetchLive, fetchUpcoming, fetchStandings, searchEntities };

    struct Call {
        Operation operation;
        std::vector<Follow> follows; // the fetches' argument
        std::string query;           // searchEntities' argument
    };

    // The plain reads, fixed for the fake's life.
    struct Settings {
        SourceID id{"fake"};
        std::set<Sport> sports{Sport::cricket, Sport::f1, Sport::tennis, Sport::football};
        ProviderCapabilities capabilities{ProviderCapabilities::live, ProviderCapabilities::upcoming,
                                          ProviderCapabilities::standings, ProviderCapabilities::search};
        RateLimit rateLimit = RateLimit::unlimited();
        std::optional<Attribution> attribution = std::nullopt;
        std::optional<PollPolicy> pollPolicy = std::nullopt; // absent: the shared sports policy
        std::map<FetchKind, int64_t> requests{};             // a kind not listed costs 1
    };

    FakeScoreProvider();
    explicit FakeScoreProvider(Settings settings);

    void setLive(std::vector<SportEvent> events);
    void setUpcoming(std::vector<SportEvent> events);
    void setStandings(std::vector<Standings> tables);
    void setSearchResults(std::vector<EntityResult> results);
    // Every later call of `operation` throws `error`; nullptr lets it reply again.
    void setError(Operation operation, std::exception_ptr error);
    // Later calls wait for `gate` after being recorded; nullptr stops holding them.
    void holdCalls(std::shared_ptr<ReplyGate> gate);

    std::vector<Call> calls() const;
    std::vector<Operation> operations() const;

    // The id, sports, capabilities, rate limit and attribution of the settings.
    const ProviderIdentity& identity() const override { return m_identity; }
    PollPolicy pollPolicy() const override;
    int64_t requests(FetchKind kind) const override;

    Task<std::vector<SportEvent>> fetchLive(std::vector<Follow> follows) override;
    Task<std::vector<SportEvent>> fetchUpcoming(std::vector<Follow> follows) override;
    Task<std::vector<Standings>> fetchStandings(std::vector<Follow> follows) override;
    Task<std::vector<EntityResult>> searchEntities(std::string query) override;

private:
    // Records the call and hands back the gate to wait for, if any.
    std::shared_ptr<ReplyGate> begin(Call call);
    // Throws the operation's error, if one is set.
    void throwIfFailing(Operation operation) const;

    const Settings m_settings;
    const ProviderIdentity m_identity;
    mutable std::mutex m_mutex;
    std::vector<SportEvent> m_live;
    std::vector<SportEvent> m_upcoming;
    std::vector<Standings> m_standings;
    std::vector<EntityResult> m_searchResults;
    std::map<Operation, std::exception_ptr> m_errors;
    std::shared_ptr<ReplyGate> m_gate;
    std::vector<Call> m_calls;
};

} // namespace corvane::testing
