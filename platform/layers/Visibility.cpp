/*
 * Shows or hides a layer by setting its final opacity at once and, when animated, laying a keyed
 * fade over that change.
 */
#include "platform/layers/Visibility.h"

#include "platform/layers/BasicAnimation.h"
#include "platform/layers/MediaClock.h"
#include "platform/layers/Transaction.h"

#include <string>

namespace corvane {

namespace {

const std::string fadeKey = "visibility";

} // namespace

void setVisible(Layer& layer, bool visible, bool animated, const Fade& fade) {
    const double target = visible ? 1 : 0;
    if (layer.opacity() == target)
        return;
    if (animated) {
        // The start value is read from the presentation, so reversing a half-finished fade at 0.4
        // starts at 0.4, not at 1.
        BasicAnimation animation("opacity", layer.presentation().opacity, target, fade.duration);
        animation.timingFunction = fade.timing;
        if (fade.delay > 0) {
            animation.beginTime = layer.localTime(currentMediaTime()) + fade.delay;
            // The opacity the fade starts from shows while it waits.
            animation.fillMode = FillMode::backwards;
        }
        layer.addAnimation(animation, fadeKey);
    } else {
        layer.removeAnimation(fadeKey);
    }
    // Without this the assignment could start an implicit animation of its own.
    Transaction::withoutActions([&] { layer.setOpacity(target); });
}

} // namespace corvane
