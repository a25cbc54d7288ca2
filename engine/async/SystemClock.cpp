#include "engine/async/SystemClock.h"

#include <asio/posix/stream_descriptor.hpp>
#include <asio/redirect_error.hpp>
#include <asio/steady_timer.hpp>
#include <asio/this_coro.hpp>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>
#include <sys/timerfd.h>
#include <system_error>
#include <unistd.h>

namespace corvane {

namespace {

bool isCancelled(const asio::cancellation_state& state) {
    return state.cancelled() != asio::cancellation_type::none;
}

// A positive, finite duration as a timer value: never zero (a zero value disarms a
// timerfd) and never beyond maximumSleep.
timespec timerValue(double seconds) {
    seconds = seconds > 0 ? std::min(seconds, SystemClock::maximumSleep) : 0.0; // NaN too
    double whole = std::floor(seconds);
    auto nanoseconds = static_cast<long>(std::ceil((seconds - whole) * 1e9));
    if (nanoseconds >= 1000000000L) {
        whole += 1;
        nanoseconds = 0;
    }
    timespec value{static_cast<time_t>(whole), nanoseconds};
    if (value.tv_sec == 0 && value.tv_nsec == 0)
        value.tv_nsec = 1;
    return value;
}

// A timerfd on CLOCK_BOOTTIME, which keeps counting through suspend; asio's own
// timers use CLOCK_MONOTONIC, which stops. Closed by whoever holds it last.
class BootTimer {
public:
    BootTimer()
        : m_fd(::timerfd_create(CLOCK_BOOTTIME, TFD_NONBLOCK | TFD_CLOEXEC)) {}
    ~BootTimer() {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    BootTimer(const BootTimer&) = delete;
    BootTimer& operator=(const BootTimer&) = delete;

    bool arm(double seconds) {
        if (m_fd < 0)
            return false;
        itimerspec spec{};
        spec.it_value = timerValue(seconds);
        return ::timerfd_settime(m_fd, 0, &spec, nullptr) == 0;
    }
    int release() { return std::exchange(m_fd, -1); }

private:
    int m_fd;
};

} // namespace

Instant SystemClock::now() const {
    const auto sinceEpoch = std::chrono::system_clock::now().time_since_epoch();
    return Instant::fromUnix(std::chrono::duration<double>(sinceEpoch).count());
}

NowFunction systemNow() {
    return [] {
        return SystemClock().now();
    };
}

double SystemClock::tolerance(double duration) {
    return std::max(toleranceFraction * duration, minimumTolerance);
}

Task<void> SystemClock::sleep(Instant until) {
    // Named, not a temporary of the co_await: g++ 12 may destroy such temporaries twice.
    Task<void> sleeping = sleepFor(until - now());
    co_await std::move(sleeping);
}

Task<void> SystemClock::sleepFor(double duration) {
    if (isCancelled(co_await asio::this_coro::cancellation_state))
        throw CancellationError();
    if (!(duration > 0))
        co_return;

    // Nothing suspends between the check above and the wait below, so asio never
    // refuses the wait for a cancellation (docs/threads.md); one that comes while
    // it waits ends it with operation_aborted.
    const auto executor = co_await asio::this_coro::executor;
    std::error_code error;
    // Linux gives a timerfd no per-timer slack, so the wake-up comes on time; the
    // tolerance only allows lateness, it never asks for it.
    BootTimer timer;
    asio::posix::stream_descriptor descriptor(executor);
    std::error_code assignError;
    if (timer.arm(duration))
        descriptor.assign(timer.release(), assignError);
    else
        assignError = std::make_error_code(std::errc::bad_file_descriptor);
    if (!assignError) {
        co_await descriptor.async_wait(asio::posix::descriptor_base::wait_read,
                                       asio::redirect_error(asio::use_awaitable, error));
    } else {
        // No timerfd to be had (descriptors exhausted): a monotonic timer still
        // sleeps for the right time while the computer stays awake, which beats
        // returning early and spinning.
        const auto length = std::chrono::duration<double>(std::min(duration, maximumSleep));
        asio::steady_timer fallback(executor, std::chrono::ceil<std::chrono::steady_clock::duration>(length));
        co_await fallback.async_wait(asio::redirect_error(asio::use_awaitable, error));
    }
    if (error == asio::error::operation_aborted)
        throw CancellationError();
}

} // namespace corvane
