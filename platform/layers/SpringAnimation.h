#pragma once

#include "platform/layers/BasicAnimation.h"

#include <vector>

namespace corvane {

// A basic animation paced by a damped spring instead of a timing function: it
// leaves `from` at once, overshoots `to` slightly and settles. Without a
// duration of its own it lasts until the spring's swing has died down to a
// thousandth (`settlingDuration`).
class SpringAnimation : public BasicAnimation {
public:
    // Seconds of one undamped swing.
    double response = 0.35;
    // 0 swings forever, 1 never overshoots; clamped into 0.01...0.999.
    double dampingFraction = 0.82;

    SpringAnimation() = default;
    SpringAnimation(std::string keyPath, std::optional<LayerValue> from, std::optional<LayerValue> to,
                    double response, double dampingFraction);

    std::unique_ptr<Animation> clone() const override { return std::make_unique<SpringAnimation>(*this); }
    double activeDuration(double inherited = defaultDuration) const override;

    // The spring's share of the change at `t` seconds: 0 for t ≤ 0, then
    // 1 − e^(−ζω₀t)(cos ω_d t + (ζω₀/ω_d) sin ω_d t) with ω₀ = 2π/response,
    // ζ the clamped damping fraction and ω_d = ω₀√(1 − ζ²).
    static double progress(double t, double response, double dampingFraction);
    // ln 1000 ÷ (ζω₀): when the swing's envelope has fallen to a thousandth.
    static double settlingDuration(double response, double dampingFraction);
    // The spring's progress sampled evenly over its settling duration D at
    // `framesPerSecond`: n = max(⌈framesPerSecond × D⌉, 2) steps give n + 1
    // values, progress(i × D / n) for i < n (so 0 first) and exactly 1 last. A
    // rate that is not a positive finite number counts as the least, 2 steps.
    static std::vector<double> samples(double framesPerSecond, double response, double dampingFraction);

protected:
    double progress(double fraction, double activeSeconds) const override;
};

} // namespace corvane
