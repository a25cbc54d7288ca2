#pragma once

namespace corvane {

// The pace of an animation: a cubic Bézier from (0, 0) to (1, 1) through two
// control points, mapping the fraction of time elapsed to the fraction of the
// change shown. The named curves are the usual ones of animation toolkits.
struct TimingFunction {
    double c1x = 0;
    double c1y = 0;
    double c2x = 1;
    double c2y = 1;

    bool operator==(const TimingFunction&) const = default;

    // The eased fraction for the time fraction `x`; `x` is clamped into 0...1.
    double evaluate(double x) const;

    static constexpr TimingFunction linear() { return {0, 0, 1, 1}; }
    static constexpr TimingFunction easeIn() { return {0.42, 0, 1, 1}; }
    static constexpr TimingFunction easeOut() { return {0, 0, 0.58, 1}; }
    static constexpr TimingFunction easeInEaseOut() { return {0.42, 0, 0.58, 1}; }
    // The curve of implicit animations when a transaction names none.
    static constexpr TimingFunction standard() { return {0.25, 0.1, 0.25, 1}; }
};

} // namespace corvane
