/*
 * Eases the group's fraction into a group time and has the members apply themselves at it in list
 * order, so a later member builds on what earlier ones wrote to the state. applyFraction relies on
 * validate having turned away empty members.
 */
#include "platform/layers/AnimationGroup.h"

#include <stdexcept>

namespace corvane {

AnimationGroup::AnimationGroup(const AnimationGroup& other)
    : Animation(other) {
    // Members are deep-copied so that a group added to a layer shares nothing
    // with the one the caller keeps configuring.
    for (const auto& member : other.animations)
        animations.push_back(member ? std::shared_ptr<const Animation>(member->clone()) : nullptr);
}

AnimationGroup& AnimationGroup::operator=(const AnimationGroup& other) {
    if (this != &other) {
        // Copying first means a clone that throws leaves this group as it was.
        AnimationGroup copy(other);
        Animation::operator=(other);
        animations = std::move(copy.animations);
    }
    return *this;
}

void AnimationGroup::validate(LayerKind kind) const {
    for (const auto& member : animations) {
        if (!member)
            throw std::invalid_argument("an animation group holds an empty member");
        member->validate(kind);
    }
}

void AnimationGroup::applyFraction(LayerState& state, double fraction, double activeSeconds) const {
    const double eased = timingFunction ? timingFunction->evaluate(fraction) : fraction;
    // A linear 2 second group at fraction 0.5 gives group time 1.
    const double groupTime = eased * activeSeconds;
    for (const auto& member : animations)
        member->applyInGroup(state, groupTime, activeSeconds);
}

} // namespace corvane
