#pragma once

#include "platform/layers/Layer.h"

namespace corvane {

// Shows or hides `layer` through its opacity (1 or 0). Animated, it fades from
// what is on screen now to the target over `duration` seconds, with ease in and
// out; otherwise it sets the target at once and ends a fade under way. Nothing
// when the layer already has that opacity. Main thread.
void setVisible(Layer& layer, bool visible, bool animated, double duration);

} // namespace corvane
