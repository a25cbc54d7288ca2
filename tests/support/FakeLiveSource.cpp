/*
 * Plays a live source from a script: a fetch records its plan and takes its reply and gate in one
 * locked step, then waits and answers without holding the lock. The test thread sets replies and
 * reads the counters under the same mutex, and can block until enough fetches have begun.
 */
#include "tests/support/FakeLiveSource.h"

#include <algorithm>

namespace corvane::testing {

FakeLiveSource::FakeLiveSource(Settings settings)
    : m_settings(std::move(settings)) {}

void FakeLiveSource::setReply(Reply reply) {
    std::lock_guard lock(m_mutex);
    m_reply = std::move(reply);
}

void FakeLiveSource::queueReply(Reply reply) {
    std::lock_guard lock(m_mutex);
    m_queued.push_back(std::move(reply));
}

// A fetch keeps the gate it picked up when it began, so changing the gate here does not release
// fetches already waiting.
void FakeLiveSource::holdFetches(std::shared_ptr<ReplyGate> gate) {
    std::lock_guard lock(m_mutex);
    m_gate = std::move(gate);
}

std::vector<FetchPlan> FakeLiveSource::plans() const {
    std::lock_guard lock(m_mutex);
    return m_plans;
}

size_t FakeLiveSource::fetchCount() const {
    std::lock_guard lock(m_mutex);
    return m_plans.size();
}

size_t FakeLiveSource::inFlight() const {
    std::lock_guard lock(m_mutex);
    return m_inFlight;
}

size_t FakeLiveSource::mostInFlight() const {
    std::lock_guard lock(m_mutex);
    return m_mostInFlight;
}

bool FakeLiveSource::waitForFetches(size_t count, std::chrono::milliseconds timeout) const {
    std::unique_lock lock(m_mutex);
    // Plans are never removed, so fetches begun before this call count too.
    return m_changed.wait_for(lock, timeout, [&] { return m_plans.size() >= count; });
}

int64_t FakeLiveSource::cost(const FetchPlan& plan) const {
    return m_settings.cost ? *m_settings.cost : LiveSource::cost(plan);
}

std::pair<FakeLiveSource::Reply, std::shared_ptr<ReplyGate>>
FakeLiveSource::begin(const FetchPlan& plan) const {
    std::pair<Reply, std::shared_ptr<ReplyGate>> out;
    {
        std::lock_guard lock(m_mutex);
        m_plans.push_back(plan);
        // The increment comes first so the peak includes this fetch: with 2 in flight and a peak
        // of 2, both become 3.
        m_mostInFlight = std::max(m_mostInFlight, ++m_inFlight);
        if (!m_queued.empty()) {
            out.first = std::move(m_queued.front());
            m_queued.pop_front();
        } else {
            out.first = m_reply;
        }
        out.second = m_gate;
    }
    m_changed.notify_all();
    return out;
}

void FakeLiveSource::end() const {
    std::lock_guard lock(m_mutex);
    --m_inFlight;
}

Task<std::vector<LiveItemPtr>> FakeLiveSource::fetch(FetchPlan plan) const {
    // The reply is fixed here, so a setReply made while this fetch is held affects later ones
    // only.
    std::pair<Reply, std::shared_ptr<ReplyGate>> started = begin(plan);
    Reply reply = std::move(started.first);
    const std::shared_ptr<ReplyGate> gate = std::move(started.second);
    // Counted out however the fetch ends, a cancelled wait included.
    struct EndGuard {
        const FakeLiveSource* source;
        ~EndGuard() { source->end(); }
    } guard{this};
    if (gate) {
        auto waiting = gate->wait();
        co_await std::move(waiting);
    }
    // Errors are thrown after the gate opens, so a failing fetch can be held in flight as well.
    if (reply.error)
        std::rethrow_exception(reply.error);
    co_return reply.items;
}

} // namespace corvane::testing
