#pragma once

namespace corvane {

// The clock every layer's time derives from: seconds on a monotonic scale whose
// origin means nothing. The system clock is used unless another clock is
// installed (tests install a manual one). Main thread only.
class MediaClock {
public:
    virtual ~MediaClock() = default;
    virtual double now() const = 0;

    // The clock in use.
    static const MediaClock& current();
    // Makes `clock` (not owned; it must outlive its installation) the clock in
    // use; nullptr goes back to the system clock.
    static void install(const MediaClock* clock);
};

// The current media time: MediaClock::current().now().
double currentMediaTime();

} // namespace corvane
