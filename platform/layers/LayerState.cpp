/*
 * Reads and writes layer properties by key path, and works out where a layer's bounds fall in its
 * superlayer. A table holds each key path with the layer kind it belongs to and the type of value
 * it takes. `valueType` searches that table, and `value` and `setValue` both ask it first, then
 * pick the field by comparing names. A key path therefore needs a table entry and a branch in both
 * methods. The geometry stands apart: `frame` is the map from `toSuperlayer` applied to the
 * bounds.
 */
#include "platform/layers/LayerState.h"

namespace corvane {

namespace {

// The index comes from a variant built around a default T, so the table follows the order of the
// alternatives in LayerValue without fixed numbers: double gives 0, Point gives 1.
template <class T>
size_t indexOf() {
    return LayerValue(T{}).index();
}

struct KeyPath {
    std::string_view name;
    std::optional<LayerKind> kind; // none: every kind
    size_t type;
};

// Dotted names are not parsed: "position.x" is matched as one whole string, so each component
// needs an entry of its own.
const KeyPath keyPaths[] = {
    {"opacity", std::nullopt, indexOf<double>()},
    {"position", std::nullopt, indexOf<Point>()},
    {"position.x", std::nullopt, indexOf<double>()},
    {"position.y", std::nullopt, indexOf<double>()},
    {"bounds", std::nullopt, indexOf<Rect>()},
    {"anchorPoint", std::nullopt, indexOf<Point>()},
    {"zPosition", std::nullopt, indexOf<double>()},
    {"cornerRadius", std::nullopt, indexOf<double>()},
    {"backgroundColor", std::nullopt, indexOf<Color>()},
    {"hidden", std::nullopt, indexOf<bool>()},
    {"transform", std::nullopt, indexOf<Transform>()},
    {"transform.scale", std::nullopt, indexOf<double>()},
    {"transform.scale.x", std::nullopt, indexOf<double>()},
    {"transform.scale.y", std::nullopt, indexOf<double>()},
    {"transform.translation.x", std::nullopt, indexOf<double>()},
    {"transform.translation.y", std::nullopt, indexOf<double>()},
    {"path", LayerKind::shape, indexOf<Path>()},
    {"fillColor", LayerKind::shape, indexOf<Color>()},
    {"strokeColor", LayerKind::shape, indexOf<Color>()},
    {"lineWidth", LayerKind::shape, indexOf<double>()},
    {"startPoint", LayerKind::gradient, indexOf<Point>()},
    {"endPoint", LayerKind::gradient, indexOf<Point>()},
};

// LayerValue has no alternative for "no colour", so an absent colour reads as clear. Writing that
// value back stores a clear colour and no longer an empty optional.
Color colorOrClear(const std::optional<Color>& color) {
    return color.value_or(Color::clear());
}

} // namespace

// With no superlayer given, the result leaves out any flip the superlayer applies to its
// sublayers.
Rect LayerState::frame() const {
    return toSuperlayer(nullptr).apply(bounds);
}

AxisTransform LayerState::toSuperlayer(const LayerState* superlayer) const {
    // The unit anchor becomes a point in bounds coordinates. With bounds x from 10 to 110 and an
    // anchor of 0.5, anchor.x is 60. At scale 2, position 200 and no translation, the offset below
    // is 200 − 2 × 60 = 80, so x 60 lands on 200 and the left edge 10 lands on 100.
    const Point anchor{bounds.origin.x + anchorPoint.x * bounds.size.width,
                       bounds.origin.y + anchorPoint.y * bounds.size.height};
    // p ↦ position + transform(p − anchor)
    AxisTransform map{transform.scaleX, transform.scaleY,
                      position.x + transform.translationX - transform.scaleX * anchor.x,
                      position.y + transform.translationY - transform.scaleY * anchor.y};
    // The mirror works in superlayer coordinates, so it has to follow the layer's own map. It
    // sends y to minY + maxY − y: in superlayer bounds from 0 to 100, y 30 becomes 70, and the two
    // edges swap.
    if (superlayer && superlayer->geometryFlipped) {
        const double mirror = superlayer->bounds.minY() + superlayer->bounds.maxY();
        map = AxisTransform{1, -1, 0, mirror}.after(map);
    }
    return map;
}

std::optional<size_t> LayerState::valueType(LayerKind kind, std::string_view keyPath) {
    // A name that belongs to another kind is passed over and ends as none, so "path" on a gradient
    // layer is treated like an unknown key path.
    for (const auto& entry : keyPaths)
        if (entry.name == keyPath && (!entry.kind || *entry.kind == kind))
            return entry.type;
    return std::nullopt;
}

std::optional<LayerValue> LayerState::value(std::string_view keyPath) const {
    // The comparisons below ignore the layer's kind. Without this check a plain layer would answer
    // "lineWidth" with the field's default of 1.
    if (!valueType(kind, keyPath))
        return std::nullopt;
    if (keyPath == "opacity")
        return opacity;
    if (keyPath == "position")
        return position;
    if (keyPath == "position.x")
        return position.x;
    if (keyPath == "position.y")
        return position.y;
    if (keyPath == "bounds")
        return bounds;
    if (keyPath == "anchorPoint")
        return anchorPoint;
    if (keyPath == "zPosition")
        return zPosition;
    if (keyPath == "cornerRadius")
        return cornerRadius;
    if (keyPath == "backgroundColor")
        return colorOrClear(backgroundColor);
    if (keyPath == "hidden")
        return hidden;
    if (keyPath == "transform")
        return transform;
    // One number cannot carry two scales, so "transform.scale" reads the x scale, while `setValue`
    // writes both axes. With scales 2 and 3 it reads 2, and setting that 2 makes both axes 2.
    if (keyPath == "transform.scale" || keyPath == "transform.scale.x")
        return transform.scaleX;
    if (keyPath == "transform.scale.y")
        return transform.scaleY;
    if (keyPath == "transform.translation.x")
        return transform.translationX;
    if (keyPath == "transform.translation.y")
        return transform.translationY;
    if (keyPath == "path")
        return path;
    if (keyPath == "fillColor")
        return colorOrClear(fillColor);
    if (keyPath == "strokeColor")
        return colorOrClear(strokeColor);
    if (keyPath == "lineWidth")
        return lineWidth;
    if (keyPath == "startPoint")
        return startPoint;
    if (keyPath == "endPoint")
        return endPoint;
    // Reached only if the table lists a key path that has no branch above.
    return std::nullopt;
}

bool LayerState::setValue(std::string_view keyPath, const LayerValue& v) {
    const auto type = valueType(kind, keyPath);
    // The alternative must match exactly, with no conversion: a bool for "opacity" is refused.
    // Past this point each std::get below asks for the type the table promised, so it cannot
    // throw. A new branch must use the same type as its table entry.
    if (!type || *type != v.index())
        return false;
    const auto number = [&] {
        return std::get<double>(v);
    };
    if (keyPath == "opacity")
        opacity = number();
    else if (keyPath == "position")
        position = std::get<Point>(v);
    else if (keyPath == "position.x")
        position.x = number();
    else if (keyPath == "position.y")
        position.y = number();
    else if (keyPath == "bounds")
        bounds = std::get<Rect>(v);
    else if (keyPath == "anchorPoint")
        anchorPoint = std::get<Point>(v);
    else if (keyPath == "zPosition")
        zPosition = number();
    else if (keyPath == "cornerRadius")
        cornerRadius = number();
    else if (keyPath == "backgroundColor")
        backgroundColor = std::get<Color>(v);
    else if (keyPath == "hidden")
        hidden = std::get<bool>(v);
    else if (keyPath == "transform")
        transform = std::get<Transform>(v);
    else if (keyPath == "transform.scale")
        transform.scaleX = transform.scaleY = number();
    else if (keyPath == "transform.scale.x")
        transform.scaleX = number();
    else if (keyPath == "transform.scale.y")
        transform.scaleY = number();
    else if (keyPath == "transform.translation.x")
        transform.translationX = number();
    else if (keyPath == "transform.translation.y")
        transform.translationY = number();
    else if (keyPath == "path")
        path = std::get<Path>(v);
    else if (keyPath == "fillColor")
        fillColor = std::get<Color>(v);
    else if (keyPath == "strokeColor")
        strokeColor = std::get<Color>(v);
    else if (keyPath == "lineWidth")
        lineWidth = number();
    else if (keyPath == "startPoint")
        startPoint = std::get<Point>(v);
    else if (keyPath == "endPoint")
        endPoint = std::get<Point>(v);
    else
        return false;
    return true;
}

} // namespace corvane
