#pragma once

#include "app/window/ShapeState.h"
#include "app/window/ShapeStyle.h"
#include "platform/layers/Geometry.h"
#include "platform/layers/Path.h"

#include <vector>

namespace corvane {

// The black outline that grows out of the notch: its corners and its closed
// path for a ShapeState. Window coordinates, y up; the notch row (`anchor`)
// touches the window's top edge. Pure functions of their arguments, any thread.
class NotchShape {
public:
    NotchShape() = delete;

    // One corner of the outline. A radius of sharpRadius or less is a sharp
    // corner; a larger one rounds it with a tangent arc.
    struct Corner {
        Point point;
        double radius = 0;

        bool operator==(const Corner&) const = default;
    };

    // Which side of the notch row a list of corners describes; the right side
    // is the left one mirrored about the row's middle.
    enum class Side { left, right };

    static constexpr double sharpRadius = 0.05;
    // A wing within this of its limit reaches the window's edge, and a strip
    // edge within this of a wing's outer edge runs flush with it.
    static constexpr double flushSlack = 0.5;
    // The strip's bottom radius grows with its height at this rate (between
    // the style's bottomRadius and panelBottomRadius).
    static constexpr double bottomRadiusPerHeight = 0.09;

    // The corners of one side, from the top edge downwards. `wing` is that
    // side's wing and `limit` the room between the row and the window's edge on
    // that side; of `state` only the strip's width and height are read.
    static std::vector<Corner> sideCorners(const Rect& anchor, double wing, const ShapeState& state,
                                           const ShapeStyle& style, double limit, Side side);

    // Every corner of the outline in drawing order: the left side from the top
    // down, then the right side from the bottom up. The limits are the room
    // between `anchor` and the edges of `bounds` (the window's bounds).
    static std::vector<Corner> corners(const ShapeState& state, const Rect& anchor, const Rect& bounds,
                                       const ShapeStyle& style);

    // The closed outline: from the middle of the row's top edge through every
    // corner, each rounded by a tangent arc of its radius towards the next one.
    static Path path(const ShapeState& state, const Rect& anchor, const Rect& bounds,
                     const ShapeStyle& style);
};

} // namespace corvane
