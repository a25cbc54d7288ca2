#pragma once

#include "app/window/NotchLayout.h"
#include "app/window/ShapeStyle.h"
#include "platform/layers/Geometry.h"

namespace corvane {

// Where the ticker renderers draw inside the outline, in window coordinates,
// pixel aligned at the layout's scale. Pure; any thread.
struct NotchLanes {
    // Under the notch row: the strip outline's width less its bottom radius on
    // each side, stripHeight tall.
    Rect strip;
    // Beside the notch in the row, from the wing's outer edge (less the outer
    // inset) to notchGap before the notch row.
    Rect left;
    Rect right;
    // Across the whole row, from the left lane's outer edge to the right one's.
    Rect band;

    bool operator==(const NotchLanes&) const = default;

    // The gap between a lane and the notch row.
    static constexpr double notchGap = 8;
    // A lane's outer inset where its wing reaches the window's edge; a wing that
    // stops short of it is inset by the style's wingBottomRadius instead, clear
    // of the wing's rounded corner.
    static constexpr double edgeInset = 8;

    // The lanes of `layout` with the resting wings (each limited to the room
    // beside the row) and `style`'s strip size. Widths never go below 0.
    static NotchLanes of(const NotchLayout& layout, const ShapeStyle& style);
};

} // namespace corvane
