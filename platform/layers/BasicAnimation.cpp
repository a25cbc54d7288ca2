/*
 * Blends one property between two values and writes the result back to the state. The pace goes
 * through the virtual progress, so a subclass can change the curve and keep the blend.
 */
#include "platform/layers/BasicAnimation.h"

namespace corvane {

BasicAnimation::BasicAnimation(std::string keyPath, std::optional<LayerValue> from,
                               std::optional<LayerValue> to, double duration)
    : from(std::move(from))
    , to(std::move(to)) {
    this->keyPath = std::move(keyPath);
    this->duration = duration;
}

void BasicAnimation::validate(LayerKind kind) const {
    // Checked first so that an unknown key path is refused even when both ends are missing.
    PropertyAnimation::validate(kind);
    if (from)
        checkValue(kind, *from);
    if (to)
        checkValue(kind, *to);
}

double BasicAnimation::progress(double fraction, double) const {
    return timingFunction ? timingFunction->evaluate(fraction) : fraction;
}

void BasicAnimation::applyFraction(LayerState& state, double fraction, double activeSeconds) const {
    const auto current = state.value(keyPath);
    if (!current)
        return;
    // With `from` missing, a current value of 10 and `to` at 20, a linear fraction of 0.25
    // interpolates a quarter of the way from 10 to 20.
    const LayerValue start = from.value_or(*current);
    const LayerValue end = to.value_or(*current);
    state.setValue(keyPath, interpolate(start, end, progress(fraction, activeSeconds)));
}

} // namespace corvane
