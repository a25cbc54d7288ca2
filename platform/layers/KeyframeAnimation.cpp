/*
 * Turns the fraction of a run into one value and writes it to the animated key path of a layer
 * state. The fraction is first paced by the animation's own curve, then matched against the key
 * times to pick a value or a segment; inside a segment it is paced again before the two neighbours
 * are blended.
 */
#include "platform/layers/KeyframeAnimation.h"

#include <algorithm>
#include <cmath>

namespace corvane {

void KeyframeAnimation::validate(LayerKind kind) const {
    PropertyAnimation::validate(kind);
    for (const auto& value : values)
        checkValue(kind, value);
}

std::vector<double> KeyframeAnimation::resolvedKeyTimes() const {
    const size_t n = values.size();
    // Discrete mode has an extra time for the end of the last value: three values get 0, 1/3, 2/3,
    // 1, where linear gets 0, 0.5, 1.
    const size_t wanted = calculationMode == CalculationMode::discrete ? n + 1 : n;
    const bool fits = (keyTimes.size() == n || keyTimes.size() == wanted) &&
                      std::is_sorted(keyTimes.begin(), keyTimes.end());
    if (fits && !keyTimes.empty())
        return keyTimes;
    std::vector<double> even;
    // n - 1 is unsigned and would wrap for no values; applyFraction returns before that can
    // happen.
    const size_t steps = calculationMode == CalculationMode::discrete ? n : n - 1;
    for (size_t i = 0; i < wanted; ++i)
        even.push_back(steps == 0 ? 0 : static_cast<double>(i) / static_cast<double>(steps));
    return even;
}

void KeyframeAnimation::applyFraction(LayerState& state, double fraction, double) const {
    if (values.empty())
        return;
    const double p = timingFunction ? timingFunction->evaluate(fraction) : fraction;
    const auto times = resolvedKeyTimes();
    if (calculationMode == CalculationMode::discrete || values.size() == 1) {
        // The last value whose key time has been reached; the first before any.
        size_t index = 0;
        for (size_t i = 0; i < values.size(); ++i)
            if (p >= times[i])
                index = i;
        state.setValue(keyPath, values[index]);
        return;
    }
    if (p <= times.front()) {
        state.setValue(keyPath, values.front());
        return;
    }
    if (p >= times.back()) {
        state.setValue(keyPath, values.back());
        return;
    }
    size_t segment = 0;
    // Stops at the last segment so that segment + 1 stays in range. With times 0, 0.5, 1 and p =
    // 0.6 this gives segment 1 and a local fraction of 0.2.
    while (segment + 2 < times.size() && p >= times[segment + 1])
        ++segment;
    const double span = times[segment + 1] - times[segment];
    double local = span > 0 ? (p - times[segment]) / span : 1;
    if (segment < timingFunctions.size())
        local = timingFunctions[segment].evaluate(local);
    state.setValue(keyPath, interpolate(values[segment], values[segment + 1], local));
}

} // namespace corvane
