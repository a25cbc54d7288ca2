#pragma once

#include "engine/async/Async.h"
#include "engine/async/TickerClock.h"
#include "engine/async/WaiterList.h"
#include "engine/base/Instant.h"

#include <optional>

namespace corvane {

// A one-waiter wake-up: setters on any thread poke it, one loop waits on it. A
// poke that finds nobody waiting stays pending (several collapse into one) and
// the next wait returns at once, so no wake-up is ever lost.
//
// poke() is callable from any thread. The waiter awaits from its own executor,
// preferably an actor's strand; cancellation must be emitted from that
// executor, as asio requires. At most one waiter: a second concurrent wait takes
// the slot and the first returns as if poked. Destroying the signal wakes its
// waiter as if poked; the waiter then touches nothing of the destroyed object.
class WakeSignal {
public:
    // How a wait with a deadline ended.
    enum class Wake {
        poked,     // a poke, pending or new, woke the waiter (and was consumed)
        deadline,  // the deadline came first
        cancelled, // the waiting coroutine was cancelled; no wake-up was consumed
    };

    WakeSignal();
    ~WakeSignal();
    WakeSignal(const WakeSignal&) = delete;
    WakeSignal& operator=(const WakeSignal&) = delete;

    // Wakes the waiter, or leaves one pending wake-up. Never blocks on the waiter:
    // its resumption is posted to its executor.
    void poke();

    // Returns when poked, at once when a wake-up is pending (consuming it). A
    // cancelled wait returns normally and leaves no pending wake-up behind.
    Task<void> wait();

    // As wait(), but also ends at `deadline` as `clock` tells it; with no deadline
    // it waits for a poke alone. A pending wake-up wins over a deadline already
    // passed. Never throws; the clock must outlive the wait. Await it from a
    // strand: the wait and the sleep run side by side on the caller's executor.
    Task<Wake> wait(TickerClock& clock, std::optional<Instant> deadline);

    // Whether a wake-up is pending, and whether a coroutine waits now.
    bool isPending() const;
    bool hasWaiter() const;

private:
    // Guards whether a wake-up is pending; holds at most one waiter.
    using Waiters = WaiterList<bool>;

    // One wait: true when woken by a poke, false when cancelled.
    static Task<bool> waitOnce(Waiters waiters);
    static bool consumePending(const Waiters& waiters);

    Waiters m_waiters;
};

} // namespace corvane
