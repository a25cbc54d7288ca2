#pragma once

#include "platform/layers/Geometry.h"

#include <optional>
#include <vector>

namespace corvane {

// A vector outline in a layer's coordinates (y up), made of straight lines and
// cubic Bézier curves. A value type: copied, compared and interpolated by value.
class Path {
public:
    enum class ElementKind { moveTo, lineTo, curveTo, close };
    enum class FillRule { nonZero, evenOdd };

    // One drawing step. `points` holds one point for moveTo and lineTo, the two
    // control points and the end point for curveTo, and nothing for close.
    struct Element {
        ElementKind kind = ElementKind::moveTo;
        std::vector<Point> points;
        bool operator==(const Element&) const = default;
    };

    bool operator==(const Path&) const = default;

    void moveTo(Point p);
    // A line from the current point; starts a subpath at `p` when there is none.
    void lineTo(Point p);
    void curveTo(Point control1, Point control2, Point end);
    // The tangent arc: a line from the current point towards `corner`, then an arc
    // of `radius` tangent to the lines current point → corner and corner → `next`.
    // The current point ends on the second tangent. A radius of 0 or less, or
    // collinear points, give a straight line to `corner`.
    void addArcToPoint(Point corner, Point next, double radius);
    // A closed ellipse inscribed in `rect`, drawn counter-clockwise from its right.
    void addEllipse(const Rect& rect);
    void addRect(const Rect& rect);
    void close();

    bool isEmpty() const { return m_elements.empty(); }
    const std::vector<Element>& elements() const { return m_elements; }
    std::optional<Point> currentPoint() const;

    // The smallest rectangle holding every point of the outline (curves included).
    Rect boundingBox() const;
    // Whether the filled outline holds `p`; open subpaths count as closed.
    bool contains(Point p, FillRule rule = FillRule::nonZero) const;
    // The outline mapped point by point through `map`.
    Path transformed(const AxisTransform& map) const;

    // Whether the two outlines have the same elements in the same order, so that
    // their points can be interpolated one by one.
    bool hasSameStructure(const Path& other) const;
    // The point-by-point mix of two outlines of the same structure (`t` may lie
    // outside 0...1). Outlines of another structure do not blend: `from` is kept
    // until `t` reaches 1, then `to` is shown.
    static Path interpolate(const Path& from, const Path& to, double t);

    static Path ellipse(const Rect& rect);
    static Path rect(const Rect& rect);

    // Straight-line approximation of every subpath, each implicitly closed
    // (curves split into short lines); subpaths of fewer than two points are left out.
    std::vector<std::vector<Point>> polygons() const;

private:
    std::vector<Element> m_elements;
};

} // namespace corvane
