/*
 * Blends two outlines linearly, each field on its own but with one shared progress.
 */
#include "app/window/ShapeState.h"

namespace corvane {

namespace {

double blendField(double from, double to, double progress) {
    const double value = from + (to - from) * progress;
    // From 10 to 0 at progress 1.02 the value is -0.2, so 0 is returned.
    return value > 0 ? value : 0;
}

} // namespace

ShapeState ShapeState::blend(const ShapeState& from, const ShapeState& to, double progress) {
    // Positional: the order must match the fields' declaration.
    return {
        blendField(from.wingLeft, to.wingLeft, progress),
        blendField(from.wingRight, to.wingRight, progress),
        blendField(from.stripWidth, to.stripWidth, progress),
        blendField(from.stripHeight, to.stripHeight, progress),
    };
}

} // namespace corvane
