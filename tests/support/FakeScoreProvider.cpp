/*
 * Each fetch and the search take the same steps: record the call, wait for the gate if one is set,
 * throw the error set for that operation, or else return the stored reply. Tests set the replies,
 * errors and gate, and read the recorded calls back. All of this sits behind m_mutex, while the
 * settings and identity are const and read without it.
 */
#include "tests/support/FakeScoreProvider.h"

namespace corvane::testing {

FakeScoreProvider::FakeScoreProvider()
    : FakeScoreProvider(Settings{}) {}

// m_identity is built from m_settings, because the parameter has been moved from by then. This
// relies on m_settings being declared before it.
FakeScoreProvider::FakeScoreProvider(Settings settings)
    : m_settings(std::move(settings))
    , m_identity{
          .id = m_settings.id,
          .sports = m_settings.sports,
          .capabilities = m_settings.capabilities,
          .rateLimit = m_settings.rateLimit,
          .attribution = m_settings.attribution,
      } {}

void FakeScoreProvider::setLive(std::vector<SportEvent> events) {
    std::lock_guard lock(m_mutex);
    m_live = std::move(events);
}

void FakeScoreProvider::setUpcoming(std::vector<SportEvent> events) {
    std::lock_guard lock(m_mutex);
    m_upcoming = std::move(events);
}

void FakeScoreProvider::setStandings(std::vector<Standings> tables) {
    std::lock_guard lock(m_mutex);
    m_standings = std::move(tables);
}

void FakeScoreProvider::setSearchResults(std::vector<EntityResult> results) {
    std::lock_guard lock(m_mutex);
    m_searchResults = std::move(results);
}

void FakeScoreProvider::setError(Operation operation, std::exception_ptr error) {
    std::lock_guard lock(m_mutex);
    // A null pointer is never stored, because std::rethrow_exception needs a non-null one.
    if (error)
        m_errors[operation] = std::move(error);
    else
        m_errors.erase(operation);
}

// A call takes its gate when it is recorded, so one already waiting stays on the old gate.
void FakeScoreProvider::holdCalls(std::shared_ptr<ReplyGate> gate) {
    std::lock_guard lock(m_mutex);
    m_gate = std::move(gate);
}

std::vector<FakeScoreProvider::Call> FakeScoreProvider::calls() const {
    std::lock_guard lock(m_mutex);
    return m_calls;
}

std::vector<FakeScoreProvider::Operation> FakeScoreProvider::operations() const {
    std::lock_guard lock(m_mutex);
    std::vector<Operation> operations;
    // Reads m_calls directly, since calls() would lock the same non-recursive mutex again.
    for (const auto& call : m_calls)
        operations.push_back(call.operation);
    return operations;
}

PollPolicy FakeScoreProvider::pollPolicy() const {
    return m_settings.pollPolicy ? *m_settings.pollPolicy : ScoreProvider::pollPolicy();
}

int64_t FakeScoreProvider::requests(FetchKind kind) const {
    auto it = m_settings.requests.find(kind);
    return it == m_settings.requests.end() ? ScoreProvider::requests(kind) : it->second;
}

std::shared_ptr<ReplyGate> FakeScoreProvider::begin(Call call) {
    std::lock_guard lock(m_mutex);
    m_calls.push_back(std::move(call));
    return m_gate;
}

// Locks m_mutex itself, so callers must not hold it. The error stays set and is thrown again next
// time.
void FakeScoreProvider::throwIfFailing(Operation operation) const {
    std::lock_guard lock(m_mutex);
    if (auto it = m_errors.find(operation); it != m_errors.end())
        std::rethrow_exception(it->second);
}

Task<std::vector<SportEvent>> FakeScoreProvider::fetchLive(std::vector<Follow> follows) {
    if (auto gate = begin({Operation::fetchLive, std::move(follows), {}})) {
        // No lock is held across the wait, so setters and other calls can run meanwhile.
        auto wait = gate->wait();
        co_await std::move(wait);
    }
    // Checked after the wait, so an error or reply set while the call was held still applies to
    // it.
    throwIfFailing(Operation::fetchLive);
    std::lock_guard lock(m_mutex);
    co_return m_live;
}

Task<std::vector<SportEvent>> FakeScoreProvider::fetchUpcoming(std::vector<Follow> follows) {
    if (auto gate = begin({Operation::fetchUpcoming, std::move(follows), {}})) {
        auto wait = gate->wait();
        co_await std::move(wait);
    }
    throwIfFailing(Operation::fetchUpcoming);
    std::lock_guard lock(m_mutex);
    co_return m_upcoming;
}

Task<std::vector<Standings>> FakeScoreProvider::fetchStandings(std::vector<Follow> follows) {
    if (auto gate = begin({Operation::fetchStandings, std::move(follows), {}})) {
        auto wait = gate->wait();
        co_await std::move(wait);
    }
    throwIfFailing(Operation::fetchStandings);
    std::lock_guard lock(m_mutex);
    co_return m_standings;
}

Task<std::vector<EntityResult>> FakeScoreProvider::searchEntities(std::string query) {
    // A search has no follows, so that field of its record stays empty.
    if (auto gate = begin({Operation::searchEntities, {}, std::move(query)})) {
        auto wait = gate->wait();
        co_await std::move(wait);
    }
    throwIfFailing(Operation::searchEntities);
    std::lock_guard lock(m_mutex);
    co_return m_searchResults;
}

} // namespace corvane::testing
