#pragma once

#include "platform/layers/Animation.h"

namespace corvane {

// Moves one property from `from` to `to` over the duration, paced by the timing
// function. A missing end takes the value the property shows without this
// animation (its model value, with earlier animations applied).
class BasicAnimation : public PropertyAnimation {
public:
    std::optional<LayerValue> from;
    std::optional<LayerValue> to;

    BasicAnimation() = default;
    BasicAnimation(std::string keyPath, std::optional<LayerValue> from, std::optional<LayerValue> to,
                   double duration);

    std::unique_ptr<Animation> clone() const override { return std::make_unique<BasicAnimation>(*this); }
    void validate(LayerKind kind) const override;

protected:
    void applyFraction(LayerState& state, double fraction, double activeSeconds) const override;
    // The share of the change shown at `fraction` of the active time.
    virtual double progress(double fraction, double activeSeconds) const;
};

} // namespace corvane
