#include "engine/async/WakeSignal.h"

#include "engine/async/Waiter.h"

#include <asio/co_spawn.hpp>
#include <asio/experimental/deferred.hpp>
#include <asio/experimental/parallel_group.hpp>
#include <asio/this_coro.hpp>

#include <atomic>
#include <cstdint>
#include <mutex>

namespace corvane {

struct WakeSignal::State {
    mutable std::mutex mutex;
    bool isPending = false;
    Waiter waiter;
    uint64_t waiterID = 0; // which wait the stored waiter belongs to
    std::atomic<uint64_t> nextID{1};

    bool consumePending() {
        std::lock_guard lock(mutex);
        return std::exchange(isPending, false);
    }

    // Completes the stored waiter when it still belongs to wait `id`; a
    // cancellation that arrives after a poke took the waiter does nothing.
    void cancel(uint64_t id) {
        Waiter taken;
        {
            std::lock_guard lock(mutex);
            if (waiter && waiterID == id)
                taken = std::move(waiter);
        }
        taken.complete(asio::error::operation_aborted);
    }
};

WakeSignal::WakeSignal()
    : m_state(std::make_shared<State>()) {}

WakeSignal::~WakeSignal() {
    Waiter taken;
    {
        std::lock_guard lock(m_state->mutex);
        taken = std::move(m_state->waiter);
    }
    taken.complete();
}

void WakeSignal::poke() {
    Waiter taken;
    {
        std::lock_guard lock(m_state->mutex);
        if (m_state->waiter)
            taken = std::move(m_state->waiter);
        else
            m_state->isPending = true;
    }
    taken.complete();
}

bool WakeSignal::isPending() const {
    std::lock_guard lock(m_state->mutex);
    return m_state->isPending;
}

bool WakeSignal::hasWaiter() const {
    std::lock_guard lock(m_state->mutex);
    return static_cast<bool>(m_state->waiter);
}

Task<bool> WakeSignal::waitOnce(std::shared_ptr<State> state) {
    if (state->consumePending())
        co_return true;
    const uint64_t id = state->nextID++;
    auto publish = [state, id](Waiter waiter) {
        Waiter immediate, displaced;
        {
            std::lock_guard lock(state->mutex);
            if (state->isPending) {
                // A poke slipped in since the check above.
                state->isPending = false;
                immediate = std::move(waiter);
            } else {
                displaced = std::move(state->waiter);
                state->waiter = std::move(waiter);
                state->waiterID = id;
            }
        }
        immediate.complete();
        displaced.complete(); // an earlier waiter must not hang: it wakes as if poked
    };
    auto cancel = [state, id] {
        state->cancel(id);
    };
    // Named, not temporaries inside the co_await: g++ 12 can destroy those twice.
    auto suspension = suspendOn(std::move(publish), std::move(cancel));
    const auto [error] = co_await std::move(suspension);
    co_return !error;
}

Task<void> WakeSignal::wait() {
    // Only the shared state is used past the first suspension, so destroying the
    // signal meanwhile is safe.
    std::shared_ptr<State> state = m_state;
    co_await waitOnce(std::move(state));
}

Task<WakeSignal::Wake> WakeSignal::wait(TickerClock& clock, std::optional<Instant> deadline) {
    std::shared_ptr<State> state = m_state;
    if (state->consumePending())
        co_return Wake::poked;
    if (!deadline)
        co_return co_await waitOnce(std::move(state)) ? Wake::poked : Wake::cancelled;
    if (*deadline <= clock.now())
        co_return Wake::deadline;

    // Race the wait against the clock; whichever ends first cancels the other,
    // and both have ended before this returns.
    const auto executor = co_await asio::this_coro::executor;
    Task<bool> woken = waitOnce(state);
    Task<void> slept = clock.sleep(*deadline);
    auto group = asio::experimental::make_parallel_group(
        asio::co_spawn(executor, std::move(woken), asio::experimental::deferred),
        asio::co_spawn(executor, std::move(slept), asio::experimental::deferred));
    auto [order, waitError, poked, sleepError] =
        co_await group.async_wait(asio::experimental::wait_for_one(), asio::use_awaitable);
    (void)order;
    (void)waitError;
    (void)sleepError;
    if (poked)
        co_return Wake::poked;
    const auto cancellation = co_await asio::this_coro::cancellation_state;
    if (cancellation.cancelled() != asio::cancellation_type::none)
        co_return Wake::cancelled;
    co_return Wake::deadline;
}

} // namespace corvane
