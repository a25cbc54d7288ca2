#pragma once

#include <algorithm>
#include <cmath>

namespace corvane {

// Geometry of the layer kit. Coordinates are in points with y growing upward
// (origin at the bottom left); the flip to a y-down device happens only where
// the compositor paints and where events arrive.

struct Point {
    double x = 0;
    double y = 0;

    bool operator==(const Point&) const = default;
    Point operator+(Point other) const { return {x + other.x, y + other.y}; }
    Point operator-(Point other) const { return {x - other.x, y - other.y}; }
    Point operator*(double factor) const { return {x * factor, y * factor}; }
};

struct Size {
    double width = 0;
    double height = 0;

    bool operator==(const Size&) const = default;
};

// An axis-aligned rectangle. A negative width or height is normalised by the
// min/max accessors and by `standardized()`; `contains` treats the minimum edges
// as inside and the maximum edges as outside, so neighbouring rectangles never
// both contain a point on their shared edge.
struct Rect {
    Point origin;
    Size size;

    Rect() = default;
    Rect(Point origin, Size size)
        : origin(origin)
        , size(size) {}
    Rect(double x, double y, double width, double height)
        : origin{x, y}
        , size{width, height} {}

    bool operator==(const Rect&) const = default;

    double minX() const { return std::min(origin.x, origin.x + size.width); }
    double maxX() const { return std::max(origin.x, origin.x + size.width); }
    double midX() const { return origin.x + size.width * 0.5; }
    double minY() const { return std::min(origin.y, origin.y + size.height); }
    double maxY() const { return std::max(origin.y, origin.y + size.height); }
    double midY() const { return origin.y + size.height * 0.5; }
    double width() const { return std::abs(size.width); }
    double height() const { return std::abs(size.height); }

    bool isEmpty() const { return !(width() > 0) || !(height() > 0); }
    Rect standardized() const { return {minX(), minY(), width(), height()}; }

    bool contains(Point p) const { return p.x >= minX() && p.x < maxX() && p.y >= minY() && p.y < maxY(); }
    bool intersects(const Rect& other) const {
        return !isEmpty() && !other.isEmpty() && minX() < other.maxX() && other.minX() < maxX() &&
               minY() < other.maxY() && other.minY() < maxY();
    }
    // The overlap of the two; an empty rectangle at the origin when they do not meet.
    Rect intersection(const Rect& other) const;
    // The smallest rectangle holding both; an empty operand is ignored.
    Rect united(const Rect& other) const;
    Rect offsetBy(double dx, double dy) const {
        return {origin.x + dx, origin.y + dy, size.width, size.height};
    }
    Rect insetBy(double dx, double dy) const {
        return {minX() + dx, minY() + dy, width() - 2 * dx, height() - 2 * dy};
    }
    // The rectangle with each of its four edges moved to the nearest device pixel
    // at `scale` pixels per point (halves away from zero); the size follows from
    // the rounded edges. A scale of 0 or less, or not a number, leaves it as it is.
    Rect pixelAligned(double scale) const;
};

// The transform a layer may carry: a scale and a translation, applied about the
// layer's anchor point (scale first, then translate). This is all the row and
// the window need; rotation is not supported.
struct Transform {
    double scaleX = 1;
    double scaleY = 1;
    double translationX = 0;
    double translationY = 0;

    bool operator==(const Transform&) const = default;
    bool isIdentity() const { return *this == Transform{}; }
    Point apply(Point p) const { return {p.x * scaleX + translationX, p.y * scaleY + translationY}; }

    static Transform scale(double factor) { return {factor, factor, 0, 0}; }
    static Transform translation(double x, double y) { return {1, 1, x, y}; }
};

// An axis-aligned affine map x' = sx * x + tx, y' = sy * y + ty. Layer trees
// compose to maps of this form because layer transforms hold no rotation; a
// negative factor is a flip.
struct AxisTransform {
    double sx = 1;
    double sy = 1;
    double tx = 0;
    double ty = 0;

    bool operator==(const AxisTransform&) const = default;

    Point apply(Point p) const { return {sx * p.x + tx, sy * p.y + ty}; }
    Rect apply(const Rect& r) const;
    // this ∘ inner: first `inner`, then this.
    AxisTransform after(const AxisTransform& inner) const {
        return {sx * inner.sx, sy * inner.sy, sx * inner.tx + tx, sy * inner.ty + ty};
    }
    bool isInvertible() const { return sx != 0 && sy != 0 && std::isfinite(sx) && std::isfinite(sy); }
    // The inverse map; NaN factors when the map is not invertible (a zero scale).
    AxisTransform inverted() const;
};

} // namespace corvane
