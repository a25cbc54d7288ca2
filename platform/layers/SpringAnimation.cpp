/*
 * Paces a basic animation by the closed formula of an underdamped spring. `activeDuration` decides
 * how many seconds it runs; the member `progress` turns a fraction of that time back into seconds
 * and evaluates the static `progress`. `samples` tabulates the same curve at even steps.
 */
#include "platform/layers/SpringAnimation.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace corvane {

namespace {

double clampedDamping(double dampingFraction) {
    // Staying below 1 keeps omegaD above 0, which `progress` divides by; staying above 0 keeps the
    // settling time finite for a finite response.
    return std::clamp(dampingFraction, 0.01, 0.999);
}

} // namespace

// The base gets a duration of 0, which makes `activeDuration` use the settling time.
SpringAnimation::SpringAnimation(std::string keyPath, std::optional<LayerValue> from,
                                 std::optional<LayerValue> to, double response, double dampingFraction)
    : BasicAnimation(std::move(keyPath), std::move(from), std::move(to), 0)
    , response(response)
    , dampingFraction(dampingFraction) {}

double SpringAnimation::progress(double t, double response, double dampingFraction) {
    if (!(t > 0))
        return 0;
    const double omega0 = 2 * std::numbers::pi / response;
    const double zeta = clampedDamping(dampingFraction);
    const double omegaD = omega0 * std::sqrt(1 - zeta * zeta);
    const double decay = zeta * omega0;
    return 1 - std::exp(-decay * t) * (std::cos(omegaD * t) + decay / omegaD * std::sin(omegaD * t));
}

double SpringAnimation::settlingDuration(double response, double dampingFraction) {
    const double omega0 = 2 * std::numbers::pi / response;
    // With response 0.35 and damping 0.82, omega0 is about 17.95 and the result about 0.47
    // seconds.
    return std::log(1000.0) / (clampedDamping(dampingFraction) * omega0);
}

std::vector<double> SpringAnimation::samples(double framesPerSecond, double response,
                                             double dampingFraction) {
    constexpr double leastSteps = 2;
    const double duration = settlingDuration(response, dampingFraction);
    const double wanted = std::ceil(framesPerSecond * duration);
    // The bound keeps an absurd rate from asking for billions of values.
    constexpr double mostSteps = 100000;
    // The tests come before the cast because converting NaN or an out-of-range double to size_t is
    // undefined.
    const auto steps = static_cast<size_t>(
        std::isfinite(wanted) && wanted > leastSteps ? std::min(wanted, mostSteps) : leastSteps);
    std::vector<double> values;
    values.reserve(steps + 1);
    for (size_t i = 0; i < steps; ++i)
        values.push_back(progress(static_cast<double>(i) * duration / static_cast<double>(steps), response,
                                  dampingFraction));
    // The formula would still be slightly off the target here, so the end value is set exactly.
    values.push_back(1);
    return values;
}

double SpringAnimation::activeDuration(double inherited) const {
    // A set duration cuts the curve short or lets it run on; it does not stretch it, since
    // `progress` works in seconds.
    if (duration > 0)
        return duration;
    const double settling = settlingDuration(response, dampingFraction);
    // A response of 0 gives a settling time of 0 and a negative one a negative time; both fall
    // back to `inherited`.
    return std::isfinite(settling) && settling > 0 ? settling : inherited;
}

double SpringAnimation::progress(double fraction, double activeSeconds) const {
    // The last moment shows the target exactly, so a settled spring leaves no residue.
    if (fraction >= 1)
        return 1;
    return progress(fraction * activeSeconds, response, dampingFraction);
}

} // namespace corvane
