#pragma once

#include "platform/layers/Geometry.h"
#include "platform/layers/Layer.h"

namespace corvane {

// The view that shows the welcome flow inside the notch window: a layer that
// the notch view shows above its content, with the card drawn in it at the
// frame the window sets. The card takes its own clicks, presses and wheel
// events, and never the keyboard. The program's is the Qt Quick one
// (app/onboardingqt); tests use a fake. Main thread only.
class OnboardingHostingView {
public:
    virtual ~OnboardingHostingView() = default;

    // The layer to show: the notch view sizes it to its own bounds, and its
    // opacity is the card's.
    virtual const LayerPtr& layer() const = 0;
    // Places the card, in window coordinates (origin at the bottom left, y up).
    virtual void setFrame(const Rect& frame) = 0;

protected:
    OnboardingHostingView() = default;
    OnboardingHostingView(const OnboardingHostingView&) = default;
    OnboardingHostingView& operator=(const OnboardingHostingView&) = default;
};

} // namespace corvane
