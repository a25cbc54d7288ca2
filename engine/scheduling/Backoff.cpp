/*
 * Computes the wait after a failed fetch. The exception_ptr overload rethrows to recover the
 * error's type and passes any std::exception to the other overload, which singles out rate limits
 * and gives the rest a jittered doubling wait.
 */
#include "engine/scheduling/Backoff.h"

#include "engine/http/SourceError.h"

#include <algorithm>
#include <cmath>

namespace corvane {

namespace {

// A rate limit's own wait is honoured as given, but never below this.
constexpr double minimumRetryAfter = 1;

double clampedJitter(double jitter) {
    // Written as a negation so that NaN, which fails every comparison, also gives 0.
    if (!(jitter > 0))
        return 0;
    return std::min(jitter, 1.0);
}

double otherErrorDelay(int64_t failures, double jitter) {
    // After three failures the doubling wait is 60 s, so the result lies between 30 and 60 s.
    return Backoff::doubling(failures) * (0.5 + 0.5 * clampedJitter(jitter));
}

} // namespace

double Backoff::doubling(int64_t failures) {
    const int64_t n = std::max<int64_t>(failures, 1);
    double wait = base;
    // Stopping at the cap keeps huge counts cheap and finite: 15, 30, 60, 120, 240, then 480 cut
    // to 300.
    for (int64_t i = 1; i < n && wait < cap; ++i)
        wait *= 2;
    return std::min(wait, cap);
}

double Backoff::delay(const std::exception& error, int64_t failures, double jitter) {
    if (const auto* source = dynamic_cast<const SourceError*>(&error)) {
        if (const auto* limited = source->as<SourceError::RateLimited>()) {
            if (!limited->retryAfter)
                return doubling(failures);
            const double wait = *limited->retryAfter;
            return wait > minimumRetryAfter ? wait : minimumRetryAfter;
        }
    }
    return otherErrorDelay(failures, jitter);
}

double Backoff::delay(const std::exception_ptr& error, int64_t failures, double jitter) {
    if (!error)
        return otherErrorDelay(failures, jitter);
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return delay(e, failures, jitter);
    } catch (...) {
        return otherErrorDelay(failures, jitter);
    }
}

} // namespace corvane
