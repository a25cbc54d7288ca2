#pragma once

#include "engine/async/TickerClock.h"

namespace corvane {

// The production clock: wall-clock "now", and sleeps measured on a monotonic
// clock that keeps counting while the computer is suspended, so a sleep across a
// suspend ends when its time has passed in the real world. Holds no state; any
// thread. A sleep needs an I/O-capable executor (the shared pool or a strand on it).
class SystemClock final : public TickerClock {
public:
    // A sleep may end up to this share of its length late, and at least
    // minimumTolerance, so the system can coalesce wake-ups.
    static constexpr double toleranceFraction = 0.1;
    static constexpr double minimumTolerance = 0.05;
    // Longer sleeps are cut to this (about 31 years); the caller plans again.
    static constexpr double maximumSleep = 1e9;

    Instant now() const override;

    // The sleep's length is taken once from the wall clock; a later change of the
    // wall clock does not move the wake-up.
    Task<void> sleep(Instant until) override;

    // The lateness a sleep of `duration` seconds allows.
    static double tolerance(double duration);
};

// SystemClock's now() as a NowFunction.
NowFunction systemNow();

} // namespace corvane
