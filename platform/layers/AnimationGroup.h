#pragma once

#include "platform/layers/Animation.h"

#include <memory>
#include <vector>

namespace corvane {

// Runs several animations of one layer together. The members run in the
// group's time (their begin times count from the group's start, paced by the
// group's timing function); a member without a duration lasts as long as the
// group and shows its end value at the group's end. Nothing of a member shows
// outside the group's active time except through the group's own fill mode.
// Members are never removed on their own; the group is.
class AnimationGroup : public Animation {
public:
    std::vector<std::shared_ptr<const Animation>> animations;

    AnimationGroup() = default;
    AnimationGroup(const AnimationGroup& other);
    AnimationGroup& operator=(const AnimationGroup& other);

    // Adds a copy of `animation` as a member.
    void add(const Animation& animation) { animations.push_back(animation.clone()); }

    std::unique_ptr<Animation> clone() const override { return std::make_unique<AnimationGroup>(*this); }
    void validate(LayerKind kind) const override;

protected:
    void applyFraction(LayerState& state, double fraction, double activeSeconds) const override;
};

} // namespace corvane
