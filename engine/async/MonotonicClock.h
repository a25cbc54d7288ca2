#pragma once

#include "engine/async/TickerClock.h"

namespace corvane {

// A clock for spacing things out: its readings count seconds on the boot-time
// clock, which only moves forward and keeps counting while the computer is
// suspended, so neither a change of the wall clock nor a suspend shortens or
// stretches a wait. Its instants mean nothing as dates: compare them only with
// one another. Holds no state; any thread. A sleep needs an I/O-capable executor
// (the shared pool or a strand on it) and has no tolerance.
class MonotonicClock final : public TickerClock {
public:
    Instant now() const override;
    Task<void> sleep(Instant until) override;
};

} // namespace corvane
