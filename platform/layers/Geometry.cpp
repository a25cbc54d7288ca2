/*
 * Combines, rounds and maps rectangles by their minimum and maximum edges, so negative sizes need
 * no special case in the arithmetic.
 */
#include "platform/layers/Geometry.h"

#include <cmath>
#include <limits>

namespace corvane {

Rect Rect::intersection(const Rect& other) const {
    const double x0 = std::max(minX(), other.minX());
    const double y0 = std::max(minY(), other.minY());
    const double x1 = std::min(maxX(), other.maxX());
    const double y1 = std::min(maxY(), other.maxY());
    // Rectangles that only share an edge have x1 equal to x0 and count as not meeting.
    if (!(x1 > x0) || !(y1 > y0))
        return {};
    return {x0, y0, x1 - x0, y1 - y0};
}

Rect Rect::united(const Rect& other) const {
    if (isEmpty())
        return other.standardized();
    if (other.isEmpty())
        return standardized();
    const double x0 = std::min(minX(), other.minX());
    const double y0 = std::min(minY(), other.minY());
    const double x1 = std::max(maxX(), other.maxX());
    const double y1 = std::max(maxY(), other.maxY());
    return {x0, y0, x1 - x0, y1 - y0};
}

Rect Rect::pixelAligned(double scale) const {
    if (!(scale > 0))
        return *this;
    const auto align = [scale](double edge) {
        return std::round(edge * scale) / scale;
    };
    const double x0 = align(minX());
    const double y0 = align(minY());
    // At scale 1, edges 0.4 and 1.6 become 0 and 2, a width of 2, though the width 1.2 alone would
    // round to 1. Neighbours with equal edges therefore stay flush.
    return {x0, y0, align(maxX()) - x0, align(maxY()) - y0};
}

Rect AxisTransform::apply(const Rect& r) const {
    const Point a = apply(Point{r.minX(), r.minY()});
    const Point b = apply(Point{r.maxX(), r.maxY()});
    // A negative factor swaps the corners: sx = -1 and tx = 10 map 2...5 to 8...5, which gives x 5
    // and width 3.
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
}

AxisTransform AxisTransform::inverted() const {
    if (!isInvertible()) {
        const double nan = std::numeric_limits<double>::quiet_NaN();
        return {nan, nan, nan, nan};
    }
    // For sx = 2 and tx = 6 this gives 0.5 and -3, which takes 10 back to 2.
    return {1 / sx, 1 / sy, -tx / sx, -ty / sy};
}

} // namespace corvane
