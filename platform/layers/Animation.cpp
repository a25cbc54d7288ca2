/*
 * Turns a parent's time into a fraction of the active time and hands that to the subclass's
 * applyFraction. apply and applyInGroup differ only in the duration they inherit and the
 * membership they pass; both end in applyAtOwnTime, which sorts the time into before, during or
 * after.
 */
#include "platform/layers/Animation.h"

#include <algorithm>
#include <stdexcept>

namespace corvane {

double Animation::activeDuration(double inherited) const {
    return duration > 0 ? duration : inherited;
}

void Animation::apply(LayerState& state, double layerTime) const {
    applyAtOwnTime(state, ownTime(layerTime), activeDuration(), Membership::layer);
}

void Animation::applyInGroup(LayerState& state, double groupTime, double groupDuration) const {
    applyAtOwnTime(state, ownTime(groupTime), activeDuration(groupDuration), Membership::group);
}

void Animation::applyAtOwnTime(LayerState& state, double t, double activeSeconds,
                               Membership membership) const {
    const bool fillsBackwards = fillMode == FillMode::backwards || fillMode == FillMode::both;
    const bool fillsForwards = fillMode == FillMode::forwards || fillMode == FillMode::both;
    if (t < 0) {
        if (fillsBackwards)
            applyFraction(state, 0, activeSeconds);
        return;
    }
    // A member that ends with its group shows its last value at the group's last
    // moment, so a group that fills forwards holds its members' end values.
    const bool ended = membership == Membership::group ? t > activeSeconds : t >= activeSeconds;
    // At t = 2 of 2 seconds a layer's animation has ended, while a group member goes on to show
    // fraction 1 below, even without a fill mode.
    if (ended) {
        const bool removed = membership == Membership::layer && removedOnCompletion;
        if (!removed && fillsForwards)
            applyFraction(state, 1, activeSeconds);
        return;
    }
    // An active time of zero cannot be divided by, so it shows the end value at once.
    applyFraction(state, activeSeconds > 0 ? std::min(t / activeSeconds, 1.0) : 1, activeSeconds);
}

void PropertyAnimation::validate(LayerKind kind) const {
    if (!LayerState::valueType(kind, keyPath))
        throw std::invalid_argument("no animatable key path \"" + keyPath + "\" on this kind of layer");
}

void PropertyAnimation::checkValue(LayerKind kind, const LayerValue& value) const {
    // The qualified call bypasses overrides: BasicAnimation's own validate calls checkValue, so a
    // virtual call would recurse without end.
    PropertyAnimation::validate(kind);
    if (*LayerState::valueType(kind, keyPath) != value.index())
        throw std::invalid_argument("a value of the wrong type for key path \"" + keyPath + "\"");
}

} // namespace corvane
