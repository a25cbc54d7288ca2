#pragma once

#include "platform/layers/Layer.h"
#include "platform/layers/TimingFunction.h"

namespace corvane {

// How a layer fades to a new opacity.
struct Fade {
    // Seconds the change takes.
    double duration = 0;
    // Seconds before it starts; the opacity on screen holds until then.
    double delay = 0;
    TimingFunction timing = TimingFunction::easeInEaseOut();
};

// Shows or hides `layer` through its opacity (1 or 0). Animated, it fades from
// what is on screen now to the target as `fade` says, under the key
// "visibility"; otherwise it sets the target at once and ends a fade under way.
// Nothing when the layer already has that opacity, so a fade under way to the
// same target runs on. Main thread.
void setVisible(Layer& layer, bool visible, bool animated, const Fade& fade);

// The same with `duration` seconds of ease in and out, at once.
inline void setVisible(Layer& layer, bool visible, bool animated, double duration) {
    setVisible(layer, visible, animated, Fade{duration});
}

} // namespace corvane
