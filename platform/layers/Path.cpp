/*
 * Stores an outline as a list of drawing elements and answers geometric questions about it. The
 * drawing methods start a subpath when there is none, so a non-empty list begins with a moveTo;
 * `polygons` depends on that when it appends to its last polygon. `boundingBox` and `contains`
 * work on those flattened polygons, while `transformed` and `interpolate` work on the stored
 * points, control points included, and so keep curves as curves.
 */
#include "platform/layers/Path.h"

#include <cmath>
#include <limits>
#include <numbers>

namespace corvane {

namespace {

// Handle length of a cubic that approximates a circular arc of `angle` radians.
double arcHandle(double angle) {
    // For a quarter circle this is 4/3 × tan(π/8), about 0.5523 of the radius.
    return 4.0 / 3.0 * std::tan(angle / 4);
}

Point cubicPoint(Point p0, Point c1, Point c2, Point p1, double t) {
    const double u = 1 - t;
    return p0 * (u * u * u) + c1 * (3 * u * u * t) + c2 * (3 * u * t * t) + p1 * (t * t * t);
}

// An ellipse of four curves flattens to 65 points: its start and 4 × 16 more.
constexpr int curveSteps = 16;

} // namespace

void Path::moveTo(Point p) {
    m_elements.push_back({ElementKind::moveTo, {p}});
}

void Path::lineTo(Point p) {
    if (!currentPoint()) {
        moveTo(p);
        return;
    }
    m_elements.push_back({ElementKind::lineTo, {p}});
}

void Path::curveTo(Point control1, Point control2, Point end) {
    // With no current point the curve starts at its own first control point.
    if (!currentPoint())
        moveTo(control1);
    m_elements.push_back({ElementKind::curveTo, {control1, control2, end}});
}

void Path::close() {
    // Closing an empty path or closing twice in a row adds nothing.
    if (!m_elements.empty() && m_elements.back().kind != ElementKind::close)
        m_elements.push_back({ElementKind::close, {}});
}

std::optional<Point> Path::currentPoint() const {
    if (m_elements.empty())
        return std::nullopt;
    // After a close the current point is the start of the closed subpath.
    for (auto it = m_elements.rbegin(); it != m_elements.rend(); ++it) {
        if (it->kind == ElementKind::close) {
            // Drawing may go on after a close without a new moveTo, so the start is the nearest
            // moveTo further back, possibly beyond earlier closes.
            for (auto start = it + 1; start != m_elements.rend(); ++start)
                if (start->kind == ElementKind::moveTo)
                    return start->points.front();
            return std::nullopt;
        }
        return it->points.back();
    }
    return std::nullopt;
}

void Path::addArcToPoint(Point corner, Point next, double radius) {
    const auto current = currentPoint();
    if (!current) {
        moveTo(corner);
        return;
    }
    const Point p0 = *current;
    const Point d0 = p0 - corner;
    const Point d1 = next - corner;
    const double len0 = std::hypot(d0.x, d0.y);
    const double len1 = std::hypot(d1.x, d1.y);
    // The negated test also catches a NaN radius. A leg of length 0 has no direction and would
    // divide by zero below.
    if (!(radius > 0) || len0 == 0 || len1 == 0) {
        lineTo(corner);
        return;
    }
    const Point u0 = d0 * (1 / len0);
    const Point u1 = d1 * (1 / len1);
    const double cosTheta = std::clamp(u0.x * u1.x + u0.y * u1.y, -1.0, 1.0);
    const double theta = std::acos(cosTheta); // angle at the corner between the two legs
    // An angle near 0 means the path doubles back, and near π that it runs straight on. Neither
    // leaves a usable arc, and near 0 the tangent distance would grow without bound.
    if (theta < 1e-9 || std::numbers::pi - theta < 1e-9) {
        lineTo(corner);
        return;
    }
    // For a right-angled corner and radius 10, tan(45°) is 1, so both tangent points lie 10 from
    // the corner. The arc then sweeps 90° and its handles are about 5.52 long.
    const double tangentDistance = radius / std::tan(theta / 2);
    const Point t0 = corner + u0 * tangentDistance;
    const Point t1 = corner + u1 * tangentDistance;
    const double sweep = std::numbers::pi - theta;
    const double handle = arcHandle(sweep) * radius;
    lineTo(t0);
    // The control points run from each tangent point towards the corner.
    curveTo(t0 - u0 * handle, t1 - u1 * handle, t1);
}

void Path::addEllipse(const Rect& r) {
    const Rect rect = r.standardized();
    const double rx = rect.width() / 2;
    const double ry = rect.height() / 2;
    const double cx = rect.midX();
    const double cy = rect.midY();
    const double k = arcHandle(std::numbers::pi / 2);
    // Four quarter arcs, each starting where the last one ended; the final one returns to this
    // point before the close.
    moveTo({cx + rx, cy});
    curveTo({cx + rx, cy + ry * k}, {cx + rx * k, cy + ry}, {cx, cy + ry});
    curveTo({cx - rx * k, cy + ry}, {cx - rx, cy + ry * k}, {cx - rx, cy});
    curveTo({cx - rx, cy - ry * k}, {cx - rx * k, cy - ry}, {cx, cy - ry});
    curveTo({cx + rx * k, cy - ry}, {cx + rx, cy - ry * k}, {cx + rx, cy});
    close();
}

void Path::addRect(const Rect& r) {
    const Rect rect = r.standardized();
    moveTo({rect.minX(), rect.minY()});
    lineTo({rect.maxX(), rect.minY()});
    lineTo({rect.maxX(), rect.maxY()});
    lineTo({rect.minX(), rect.maxY()});
    close();
}

Path Path::ellipse(const Rect& rect) {
    Path path;
    path.addEllipse(rect);
    return path;
}

Path Path::rect(const Rect& rect) {
    Path path;
    path.addRect(rect);
    return path;
}

std::vector<std::vector<Point>> Path::polygons() const {
    std::vector<std::vector<Point>> result;
    for (const auto& element : m_elements) {
        switch (element.kind) {
        case ElementKind::moveTo:
            result.push_back({element.points.front()});
            break;
        case ElementKind::lineTo:
            result.back().push_back(element.points.front());
            break;
        case ElementKind::curveTo: {
            // Copied because the loop appends to the same vector. The point is already in the
            // polygon, so the steps start at 1.
            const Point p0 = result.back().back();
            for (int i = 1; i <= curveSteps; ++i)
                result.back().push_back(cubicPoint(p0, element.points[0], element.points[1],
                                                   element.points[2], static_cast<double>(i) / curveSteps));
            break;
        }
        case ElementKind::close:
            // A following line starts again from the subpath's start.
            result.push_back({result.back().front()});
            break;
        }
    }
    // Also removes the one-point polygon that a close leaves behind when no line follows it.
    std::erase_if(result, [](const auto& polygon) { return polygon.size() < 2; });
    return result;
}

Rect Path::boundingBox() const {
    double x0 = std::numeric_limits<double>::infinity();
    double y0 = x0;
    double x1 = -x0;
    double y1 = -x0;
    bool any = false;
    for (const auto& polygon : polygons()) {
        for (const Point& p : polygon) {
            x0 = std::min(x0, p.x);
            y0 = std::min(y0, p.y);
            x1 = std::max(x1, p.x);
            y1 = std::max(y1, p.y);
            any = true;
        }
    }
    // A path with no elements, or with nothing but moveTo steps, yields no polygons and so the
    // default rectangle.
    if (!any)
        return {};
    return {x0, y0, x1 - x0, y1 - y0};
}

bool Path::contains(Point p, FillRule rule) const {
    int winding = 0;
    int crossings = 0;
    for (const auto& polygon : polygons()) {
        const size_t n = polygon.size();
        for (size_t i = 0; i < n; ++i) {
            const Point a = polygon[i];
            // The modulo joins the last point to the first, which closes open subpaths.
            const Point b = polygon[(i + 1) % n];
            // Counting one end as inclusive and the other as exclusive makes a vertex level with
            // `p` count once where the outline passes through it. Horizontal edges fail the test,
            // so the division below is never by zero.
            if ((a.y <= p.y) != (b.y <= p.y)) {
                const double x = a.x + (p.y - a.y) * (b.x - a.x) / (b.y - a.y);
                // Only crossings to the right of `p` count. Inside two nested squares drawn in the
                // same direction, winding and crossings are both 2: inside by nonZero, outside by
                // evenOdd.
                if (x > p.x) {
                    winding += b.y > a.y ? 1 : -1;
                    ++crossings;
                }
            }
        }
    }
    return rule == FillRule::nonZero ? winding != 0 : (crossings % 2) == 1;
}

Path Path::transformed(const AxisTransform& map) const {
    Path out = *this;
    for (auto& element : out.m_elements)
        for (auto& point : element.points)
            point = map.apply(point);
    return out;
}

bool Path::hasSameStructure(const Path& other) const {
    if (m_elements.size() != other.m_elements.size())
        return false;
    for (size_t i = 0; i < m_elements.size(); ++i)
        if (m_elements[i].kind != other.m_elements[i].kind)
            return false;
    return true;
}

Path Path::interpolate(const Path& from, const Path& to, double t) {
    if (!from.hasSameStructure(to))
        return t < 1 ? from : to;
    Path out = from;
    for (size_t i = 0; i < out.m_elements.size(); ++i) {
        auto& points = out.m_elements[i].points;
        const auto& target = to.m_elements[i].points;
        // Equal element kinds mean equal numbers of points, so `target[j]` exists for each j.
        for (size_t j = 0; j < points.size(); ++j)
            points[j] = points[j] + (target[j] - points[j]) * t;
    }
    return out;
}

} // namespace corvane
