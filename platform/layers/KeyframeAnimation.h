#pragma once

#include "platform/layers/Animation.h"

#include <vector>

namespace corvane {

// Moves one property through a list of values. With `linear` calculation it
// blends between neighbouring values; `keyTimes` (fractions 0...1 of the
// duration, one per value, rising) place the values, evenly spaced when absent
// or of another count, and `timingFunctions` pace each segment (one per gap
// between values; missing ones are linear). With `discrete` calculation each
// value is held for its share of the duration and nothing is blended; key
// times, when given, may number one more than the values. The animation's own
// timing function, when set, paces the whole run before the segments are found.
class KeyframeAnimation : public PropertyAnimation {
public:
    enum class CalculationMode { linear, discrete };

    std::vector<LayerValue> values;
    std::vector<double> keyTimes;
    std::vector<TimingFunction> timingFunctions;
    CalculationMode calculationMode = CalculationMode::linear;

    std::unique_ptr<Animation> clone() const override { return std::make_unique<KeyframeAnimation>(*this); }
    void validate(LayerKind kind) const override;

protected:
    void applyFraction(LayerState& state, double fraction, double activeSeconds) const override;

private:
    // The key times in use: the given ones when they fit the values, else even.
    std::vector<double> resolvedKeyTimes() const;
};

} // namespace corvane
