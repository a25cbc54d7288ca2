#pragma once

#include "platform/layers/AnimationTimeline.h"
#include "platform/layers/MediaClock.h"

namespace corvane::testing {

// A media clock the test moves by hand. While it lives it is the clock every
// layer reads; moving it reports the animations that ended on the way, as the
// platform would when the time comes. Header-only so that test support does not
// depend on the layer kit.
class ManualMediaClock final : public MediaClock {
public:
    explicit ManualMediaClock(double start = 1000)
        : m_now(start) {
        MediaClock::install(this);
    }
    // Reports what is left of layers already gone, so that the next test starts
    // with a clean timeline.
    ~ManualMediaClock() override {
        AnimationTimeline::shared().fireDue(m_now);
        MediaClock::install(nullptr);
    }
    ManualMediaClock(const ManualMediaClock&) = delete;
    ManualMediaClock& operator=(const ManualMediaClock&) = delete;

    double now() const override { return m_now; }

    void setNow(double time) {
        m_now = time;
        AnimationTimeline::shared().fireDue(m_now);
    }
    void advance(double seconds) { setNow(m_now + seconds); }

private:
    double m_now;
};

} // namespace corvane::testing
