#pragma once

#include "engine/async/TickerClock.h"
#include "engine/async/WaiterList.h"

#include <chrono>
#include <cstddef>
#include <optional>
#include <vector>

namespace corvane::testing {

// A TickerClock the test moves by hand. Sleepers wake when the clock is moved to
// or past their deadline, in deadline order (then in the order they fell asleep);
// their resumption is posted to their own executors. Every operation is safe from
// any thread. Destroying the clock ends the remaining sleeps with
// CancellationError, so nothing stays suspended on a clock that is gone.
class ManualClock final : public TickerClock {
public:
    // 2024-01-01T00:00:00Z, a fixed instant unless the test picks another.
    static constexpr Instant defaultStart = Instant(725760000.0);

    explicit ManualClock(Instant start = defaultStart);
    ~ManualClock() override;
    ManualClock(const ManualClock&) = delete;
    ManualClock& operator=(const ManualClock&) = delete;

    Instant now() const override;
    Task<void> sleep(Instant until) override;

    // Moves the clock forward by `seconds` (a negative or NaN amount moves nothing).
    void advance(double seconds);
    // Sets the clock to `instant`, backwards too; sleepers whose deadline is not
    // after it wake.
    void set(Instant instant);
    // Moves the clock to the earliest sleeper's deadline when it lies ahead, waking
    // it; returns that deadline, or absent when nobody sleeps.
    std::optional<Instant> advanceToNextDeadline();

    // How many coroutines sleep now, and their deadlines in waking order.
    size_t sleeperCount() const;
    std::vector<Instant> deadlines() const;
    // Blocks the calling (test) thread until at least `count` coroutines sleep;
    // false when `timeout` passed first.
    bool waitForSleepers(size_t count, std::chrono::milliseconds timeout = std::chrono::seconds(10)) const;
    // Blocks the calling (test) thread until the sleepers' deadlines are exactly
    // `expected`, in waking order; false when `timeout` passed first.
    bool waitForDeadlines(const std::vector<Instant>& expected,
                          std::chrono::milliseconds timeout = std::chrono::seconds(10)) const;

private:
    // Moves the clock to `target(now, sleepers)` and wakes the sleepers then due.
    template <class Target>
    void move(Target target);

    // Guards the clock's time; the sleepers wait under their deadlines.
    WaiterList<Instant, Instant> m_sleepers;
};

} // namespace corvane::testing
