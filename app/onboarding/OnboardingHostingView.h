#pragma once

#include "platform/layers/Geometry.h"

namespace corvane {

// The view that shows the welcome flow inside the notch window, above the
// outline; it takes its own clicks. Main thread only.
class OnboardingHostingView {
public:
    virtual ~OnboardingHostingView() = default;

    // Places the card, in window coordinates (origin at the bottom left, y up).
    virtual void setFrame(const Rect& frame) = 0;

protected:
    OnboardingHostingView() = default;
    OnboardingHostingView(const OnboardingHostingView&) = default;
    OnboardingHostingView& operator=(const OnboardingHostingView&) = default;
};

} // namespace corvane
