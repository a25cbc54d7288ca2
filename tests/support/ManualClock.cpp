#include "tests/support/ManualClock.h"

#include "engine/async/Waiter.h"

#include <asio/this_coro.hpp>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <mutex>
#include <tuple>

namespace corvane::testing {

struct ManualClock::State {
    struct Sleeper {
        Instant deadline;
        uint64_t id;
        Waiter waiter;
    };

    mutable std::mutex mutex;
    mutable std::condition_variable sleepersChanged;
    Instant now;
    std::vector<Sleeper> sleepers; // kept in waking order
    std::atomic<uint64_t> nextID{1};

    // Moves the clock to `target(now)`, read and written under the lock so that
    // concurrent moves add up, and completes every sleeper that is due, outside it.
    template <class Target>
    void move(Target target) {
        std::vector<Sleeper> due;
        {
            std::lock_guard lock(mutex);
            const Instant instant = target(now);
            now = instant;
            const auto firstLater =
                std::find_if(sleepers.begin(), sleepers.end(),
                             [instant](const Sleeper& s) { return s.deadline > instant; });
            due.assign(std::make_move_iterator(sleepers.begin()), std::make_move_iterator(firstLater));
            sleepers.erase(sleepers.begin(), firstLater);
        }
        sleepersChanged.notify_all();
        for (auto& sleeper : due)
            sleeper.waiter.complete();
    }

    void cancel(uint64_t id) {
        Waiter taken;
        {
            std::lock_guard lock(mutex);
            auto it =
                std::find_if(sleepers.begin(), sleepers.end(), [id](const Sleeper& s) { return s.id == id; });
            if (it == sleepers.end())
                return;
            taken = std::move(it->waiter);
            sleepers.erase(it);
        }
        sleepersChanged.notify_all();
        taken.complete(asio::error::operation_aborted);
    }
};

ManualClock::ManualClock(Instant start)
    : m_state(std::make_shared<State>()) {
    m_state->now = start;
}

ManualClock::~ManualClock() {
    std::vector<State::Sleeper> remaining;
    {
        std::lock_guard lock(m_state->mutex);
        remaining = std::move(m_state->sleepers);
        m_state->sleepers.clear();
    }
    m_state->sleepersChanged.notify_all();
    for (auto& sleeper : remaining)
        sleeper.waiter.complete(asio::error::operation_aborted);
}

Instant ManualClock::now() const {
    std::lock_guard lock(m_state->mutex);
    return m_state->now;
}

Task<void> ManualClock::sleep(Instant until) {
    // Only the shared state is used past the first suspension: the clock itself
    // may be destroyed while this sleeps.
    std::shared_ptr<State> state = m_state;
    if ((co_await asio::this_coro::cancellation_state).cancelled() != asio::cancellation_type::none)
        throw CancellationError();
    if (until <= now())
        co_return;

    const uint64_t id = state->nextID++;
    auto publish = [state, id, until](Waiter waiter) {
        Waiter immediate;
        {
            std::lock_guard lock(state->mutex);
            if (until <= state->now) {
                immediate = std::move(waiter); // the clock passed the deadline meanwhile
            } else {
                // After every sleeper due no later, so equal deadlines wake in turn.
                const auto at = std::find_if(state->sleepers.begin(), state->sleepers.end(),
                                             [until](const State::Sleeper& s) { return s.deadline > until; });
                state->sleepers.insert(at, State::Sleeper{until, id, std::move(waiter)});
            }
        }
        state->sleepersChanged.notify_all();
        immediate.complete();
    };
    auto cancel = [state, id] {
        state->cancel(id);
    };
    // Named, not temporaries inside the co_await: g++ 12 destroys such
    // temporaries twice when the coroutine later throws.
    auto suspension = suspendOn(std::move(publish), std::move(cancel));
    std::error_code error;
    try {
        std::tie(error) = co_await std::move(suspension);
    } catch (const std::system_error& thrown) {
        // asio refuses to start an operation once the coroutine is cancelled.
        if (thrown.code() != asio::error::operation_aborted)
            throw;
        error = thrown.code();
    }
    if (error)
        throw CancellationError();
}

void ManualClock::advance(double seconds) {
    if (!(seconds > 0))
        return;
    m_state->move([seconds](Instant now) { return now + seconds; });
}

void ManualClock::set(Instant instant) {
    m_state->move([instant](Instant) { return instant; });
}

std::optional<Instant> ManualClock::advanceToNextDeadline() {
    std::optional<Instant> deadline;
    m_state->move([this, &deadline](Instant now) {
        if (!m_state->sleepers.empty())
            deadline = std::max(m_state->sleepers.front().deadline, now);
        return deadline.value_or(now);
    });
    return deadline;
}

size_t ManualClock::sleeperCount() const {
    std::lock_guard lock(m_state->mutex);
    return m_state->sleepers.size();
}

std::vector<Instant> ManualClock::deadlines() const {
    std::lock_guard lock(m_state->mutex);
    std::vector<Instant> out;
    for (const auto& sleeper : m_state->sleepers)
        out.push_back(sleeper.deadline);
    return out;
}

bool ManualClock::waitForSleepers(size_t count, std::chrono::milliseconds timeout) const {
    std::unique_lock lock(m_state->mutex);
    return m_state->sleepersChanged.wait_for(lock, timeout,
                                             [&] { return m_state->sleepers.size() >= count; });
}

bool ManualClock::waitForDeadlines(const std::vector<Instant>& expected,
                                   std::chrono::milliseconds timeout) const {
    std::unique_lock lock(m_state->mutex);
    return m_state->sleepersChanged.wait_for(lock, timeout, [&] {
        return std::equal(m_state->sleepers.begin(), m_state->sleepers.end(), expected.begin(),
                          expected.end(),
                          [](const State::Sleeper& s, Instant deadline) { return s.deadline == deadline; });
    });
}

} // namespace corvane::testing
