/*
 * Evaluates one spring in two ways, as a list of shapes for playback and as the single shape at a
 * given moment, both with the same constants.
 */
#include "app/window/ShapeMorph.h"

#include "platform/layers/SpringAnimation.h"

namespace corvane {

double ShapeMorph::duration() {
    return SpringAnimation::settlingDuration(response, dampingFraction);
}

std::vector<double> ShapeMorph::samples() {
    return SpringAnimation::samples(framesPerSecond, response, dampingFraction);
}

std::vector<ShapeState> ShapeMorph::frames() const {
    std::vector<ShapeState> states;
    for (const double progress : samples())
        states.push_back(ShapeState::blend(from, to, progress));
    return states;
}

ShapeState ShapeMorph::shapeAt(double now) const {
    const double elapsed = now - start;
    // Past the duration `to` is returned as it is, which cuts off what is left of the swing.
    if (elapsed < duration())
        return ShapeState::blend(from, to, SpringAnimation::progress(elapsed, response, dampingFraction));
    return to;
}

} // namespace corvane
