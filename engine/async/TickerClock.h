#pragma once

#include "engine/async/Async.h"
#include "engine/base/Instant.h"

namespace corvane {

// Where a long-lived object takes "now" and sleeps, so that tests can run it on a
// clock they advance by hand.
class TickerClock {
public:
    virtual ~TickerClock() = default;

    // The current instant. Any thread.
    virtual Instant now() const = 0;

    // Suspends the calling coroutine until `until`; returns at once, without
    // suspending, when `until` is not ahead. Throws CancellationError, and only
    // that, when the coroutine is cancelled (asio per-operation cancellation)
    // before or during the sleep. The clock must outlive the sleep.
    virtual Task<void> sleep(Instant until) = 0;

protected:
    TickerClock() = default;
    TickerClock(const TickerClock&) = default;
    TickerClock& operator=(const TickerClock&) = default;
};

} // namespace corvane
