#include "engine/async/WakeSignal.h"

#include <asio/co_spawn.hpp>
#include <asio/experimental/deferred.hpp>
#include <asio/experimental/parallel_group.hpp>
#include <asio/this_coro.hpp>

#include <utility>

namespace corvane {

WakeSignal::WakeSignal() = default;

WakeSignal::~WakeSignal() {
    m_waiters.with([](bool&, auto& waiters) { waiters.resumeAll(); });
}

void WakeSignal::poke() {
    m_waiters.with([](bool& pending, auto& waiters) {
        if (waiters.empty())
            pending = true;
        else
            waiters.resumeAll();
    });
}

bool WakeSignal::isPending() const {
    return m_waiters.with([](bool pending, const auto&) { return pending; });
}

bool WakeSignal::hasWaiter() const {
    return m_waiters.with([](bool, const auto& waiters) { return !waiters.empty(); });
}

bool WakeSignal::consumePending(const Waiters& waiters) {
    return waiters.with([](bool& pending, auto&) { return std::exchange(pending, false); });
}

Task<bool> WakeSignal::waitOnce(Waiters waiters) {
    if (consumePending(waiters))
        co_return true;
    Task<void> woken = waiters.wait({}, [](bool& pending, auto& earlier) {
        // A poke that slipped in since the check above.
        if (std::exchange(pending, false))
            return true;
        // An earlier waiter must not hang: it wakes as if poked.
        earlier.resumeAll();
        return false;
    });
    try {
        co_await std::move(woken);
    } catch (const CancellationError&) {
        co_return false;
    }
    co_return true;
}

Task<void> WakeSignal::wait() {
    // Only the list is used past the first suspension, so destroying the signal
    // meanwhile is safe.
    Task<bool> woken = waitOnce(m_waiters);
    co_await std::move(woken);
}

Task<WakeSignal::Wake> WakeSignal::wait(TickerClock& clock, std::optional<Instant> deadline) {
    const Waiters waiters = m_waiters;
    if (consumePending(waiters))
        co_return Wake::poked;
    if (!deadline) {
        Task<bool> woken = waitOnce(waiters);
        co_return co_await std::move(woken) ? Wake::poked : Wake::cancelled;
    }
    if (*deadline <= clock.now())
        co_return Wake::deadline;

    // Race the wait against the clock; whichever ends first cancels the other,
    // and both have ended before this returns.
    const auto executor = co_await asio::this_coro::executor;
    Task<bool> woken = waitOnce(waiters);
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
