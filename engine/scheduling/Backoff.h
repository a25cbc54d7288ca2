#pragma once

#include <cstdint>
#include <exception>

namespace corvane {

// How long a source waits after failed fetches.
struct Backoff {
    static constexpr double base = 15; // seconds after the first failure
    static constexpr double cap = 300; // the longest doubling wait

    // Seconds to wait after `failures` failures in a row (fewer than 1 count as 1):
    // min(base × 2^(n−1), cap). A SourceError::rateLimited with a delay waits that
    // delay, at least 1 s, with no cap and no jitter; one without a delay waits
    // the doubling wait exactly. Any other error waits the doubling wait scaled by
    // 0.5 + 0.5 × jitter, the jitter (drawn from 0...1 by the caller) clamped to
    // 0...1 (NaN counts as 0). An instant plus the result saturates at the
    // distant future, so a huge delay is safe to add.
    static double delay(const std::exception& error, int64_t failures, double jitter);
    // The same for a caught exception of any type; a null pointer or an exception
    // outside std::exception counts as "any other error".
    static double delay(const std::exception_ptr& error, int64_t failures, double jitter);

    // The doubling wait alone.
    static double doubling(int64_t failures);
};

} // namespace corvane
