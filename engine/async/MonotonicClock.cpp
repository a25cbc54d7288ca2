#include "engine/async/MonotonicClock.h"

#include "engine/async/SystemClock.h"

#include <ctime>

namespace corvane {

Instant MonotonicClock::now() const {
    timespec reading{};
    ::clock_gettime(CLOCK_BOOTTIME, &reading);
    return Instant(static_cast<double>(reading.tv_sec) + static_cast<double>(reading.tv_nsec) * 1e-9);
}

Task<void> MonotonicClock::sleep(Instant until) {
    // Named, not a temporary of the co_await: g++ 12 may destroy such temporaries twice.
    Task<void> sleeping = SystemClock::sleepFor(until - now());
    co_await std::move(sleeping);
}

} // namespace corvane
