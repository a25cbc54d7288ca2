#pragma once

#include <functional>
#include <memory>

namespace corvane {

// Timers on the main thread: one-shot ones that fire once after a delay, and
// repeating ones that fire every interval from one interval after they start.
// `leeway` is how late (in seconds) a timer may fire, so the platform can group
// wake-ups; a timer never fires early by more than the platform's timer slack.
// Handlers run on the main thread. Destroying the returned Timer cancels it,
// also from inside its own handler (the handler finishes, nothing else runs), so
// an owner that holds its timers never hears from them once it is gone. The
// program uses a Qt implementation; tests move a manual one by hand. Main
// thread only; the service must outlive its timers.
class TimerService {
public:
    class Timer {
    public:
        virtual ~Timer() = default;
    };
    using TimerPtr = std::unique_ptr<Timer>;

    virtual ~TimerService() = default;

    // Fires `handler` once, `delay` seconds from now (a delay that is not
    // positive fires at the next turn of the main loop).
    virtual TimerPtr oneShot(double delay, double leeway, std::function<void()> handler) = 0;
    // Fires `handler` every `interval` seconds, the first time one interval from now.
    virtual TimerPtr repeating(double interval, double leeway, std::function<void()> handler) = 0;
};

} // namespace corvane
