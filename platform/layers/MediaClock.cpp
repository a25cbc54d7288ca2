/*
 * Gives the media time in seconds from the installed clock, or else from the steady clock, which
 * does not jump when the wall time is changed.
 */
#include "platform/layers/MediaClock.h"

#include <chrono>

namespace corvane {

namespace {

class SystemMediaClock final : public MediaClock {
public:
    double now() const override {
        return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
    }
};

const SystemMediaClock systemClock;
// Null selects the system clock.
const MediaClock* installed = nullptr;

} // namespace

const MediaClock& MediaClock::current() {
    return installed ? *installed : systemClock;
}

void MediaClock::install(const MediaClock* clock) {
    installed = clock;
}

double currentMediaTime() {
    return MediaClock::current().now();
}

} // namespace corvane
