#include "platform/layers/TimingFunction.h"

#include <algorithm>
#include <cmath>

namespace corvane {

namespace {

// One coordinate of the Bézier with end points 0 and 1 at parameter t.
double bezier(double p1, double p2, double t) {
    const double u = 1 - t;
    return 3 * u * u * t * p1 + 3 * u * t * t * p2 + t * t * t;
}

double bezierSlope(double p1, double p2, double t) {
    const double u = 1 - t;
    return 3 * u * u * p1 + 6 * u * t * (p2 - p1) + 3 * t * t * (1 - p2);
}

} // namespace

double TimingFunction::evaluate(double x) const {
    if (!(x > 0))
        return 0;
    if (x >= 1)
        return 1;
    if (*this == linear())
        return x;
    // Find the parameter whose x is `x`: Newton steps first, bisection if they stall.
    double t = x;
    for (int i = 0; i < 8; ++i) {
        const double error = bezier(c1x, c2x, t) - x;
        if (std::abs(error) < 1e-9)
            return bezier(c1y, c2y, t);
        const double slope = bezierSlope(c1x, c2x, t);
        if (std::abs(slope) < 1e-9)
            break;
        t = std::clamp(t - error / slope, 0.0, 1.0);
    }
    double lo = 0;
    double hi = 1;
    t = x;
    for (int i = 0; i < 60; ++i) {
        const double value = bezier(c1x, c2x, t);
        if (std::abs(value - x) < 1e-10)
            break;
        if (value < x)
            lo = t;
        else
            hi = t;
        t = (lo + hi) / 2;
    }
    return bezier(c1y, c2y, t);
}

} // namespace corvane
