/*
 * Derives the ticker's drawing lanes from a finished layout. The strip hangs from the anchor,
 * while the side lanes and the band share outer edges found by limiting each resting wing to its
 * free room and insetting it.
 */
#include "app/window/NotchLanes.h"

#include "app/window/NotchShape.h"

#include <algorithm>

namespace corvane {

namespace {

// The lane between two x positions at the row's height; no narrower than 0.
Rect rowLane(const Rect& anchor, double minX, double maxX, double scale) {
    return Rect(minX, anchor.minY(), std::max(maxX - minX, 0.0), anchor.height()).pixelAligned(scale);
}

} // namespace

NotchLanes NotchLanes::of(const NotchLayout& layout, const ShapeStyle& style) {
    const Rect& anchor = layout.anchor;
    const Rect& bounds = layout.bounds;
    NotchLanes lanes;

    const double stripWidth = std::max(style.stripWidth, anchor.width());
    lanes.strip = Rect(anchor.midX() - stripWidth / 2 + style.bottomRadius, anchor.minY() - style.stripHeight,
                       stripWidth - 2 * style.bottomRadius, style.stripHeight)
                      .pixelAligned(layout.scale);

    const double leftLimit = anchor.minX() - bounds.minX();
    const double rightLimit = bounds.maxX() - anchor.maxX();
    const double leftWing = std::min(leftLimit, layout.resting.wingLeft);
    const double rightWing = std::min(rightLimit, layout.resting.wingRight);
    // Within flushSlack of its limit a wing counts as reaching the edge, so a wing of 650 with 650
    // free is inset by 8.
    const auto outerInset = [&style](double limit, double wing) {
        return limit - NotchShape::flushSlack > wing ? style.wingBottomRadius : edgeInset;
    };
    const double leftEdge = anchor.minX() - leftWing + outerInset(leftLimit, leftWing);
    const double rightEdge = anchor.maxX() + rightWing - outerInset(rightLimit, rightWing);
    // Without wings the outer edge falls inside the notch row, beyond this lane's inner end, so
    // rowLane clamps the width to 0.
    lanes.left = rowLane(anchor, leftEdge, anchor.minX() - notchGap, layout.scale);
    lanes.right = rowLane(anchor, anchor.maxX() + notchGap, rightEdge, layout.scale);
    lanes.band = rowLane(anchor, leftEdge, rightEdge, layout.scale);
    return lanes;
}

} // namespace corvane
