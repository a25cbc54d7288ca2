#pragma once

#include "platform/layers/Color.h"
#include "platform/layers/Geometry.h"
#include "platform/layers/Path.h"

#include <variant>

namespace corvane {

// A value an animation moves a layer property through. Each animatable key path
// takes one of these alternatives (see `LayerState::valueType`).
using LayerValue = std::variant<double, Point, Rect, Color, Path, Transform, bool>;

// The value between `from` and `to` at fraction `t` (0 gives `from`, 1 gives
// `to`; other fractions extrapolate, as a spring overshoots). Numbers, points,
// rectangles, transforms and colours blend linearly (colours clamped into
// 0...1); flags and outlines of different structure do not blend: `from` holds
// until `t` reaches 1. Values of different alternatives give `to`.
LayerValue interpolate(const LayerValue& from, const LayerValue& to, double t);

} // namespace corvane
