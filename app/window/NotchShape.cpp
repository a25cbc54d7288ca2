/*
 * Both sides of the outline come from one routine that works as if on the left and mirrors its
 * result for the right. Each side picks its corners by how the strip's edge lies against the
 * wing's: inside it, beyond it or flush. The two lists then join into one walk down the left and
 * up the right, which the path draws as lines and arcs. Where two arcs share the bottom ledge or
 * the strip's side, each gets at most half of it, so they cannot overlap.
 */
#include "app/window/NotchShape.h"

#include <algorithm>

namespace corvane {

std::vector<NotchShape::Corner> NotchShape::sideCorners(const Rect& anchor, double wing,
                                                        const ShapeState& state, const ShapeStyle& style,
                                                        double limit, Side side) {
    const double wingWidth = (wing > 0 && limit > 0) ? std::min(limit, wing) : 0;
    // With 40 of room, a wing of 39.6 counts as reaching the edge, and its corners then stay
    // square.
    const bool reachesEdge = limit - flushSlack <= wingWidth;
    const double top = anchor.maxY();
    const double bottom = anchor.minY();
    const double outer = anchor.minX() - wingWidth;

    const double stripWidth = std::max(state.stripWidth, anchor.width());
    const double stripLeft = anchor.midX() - stripWidth / 2;
    const double half = state.stripHeight / 2;
    const double stripBottom = bottom - state.stripHeight;
    // A strip 200 high asks for 18, which the style's two radii then bound; half the height caps
    // the result, so a strip 10 high gets at most 5.
    const double stripRadius =
        std::min(half, std::min(std::max(style.bottomRadius, bottomRadiusPerHeight * state.stripHeight),
                                style.panelBottomRadius));
    const double rowHalf = anchor.height() / 2;

    std::vector<Corner> corners;
    const double ear = std::min(wingWidth / 2, style.wingEarRadius);
    if (!reachesEdge && ear > sharpRadius) {
        // The outline runs on along the top edge and curls back into the wing.
        corners.push_back({{outer - ear, top}, 0});
        corners.push_back({{outer, top}, ear});
    } else {
        corners.push_back({{outer, top}, 0});
    }

    if (state.stripHeight <= sharpRadius) {
        corners.push_back({{outer, bottom}, reachesEdge ? 0 : std::min(rowHalf, style.wingBottomRadius)});
    } else {
        // Positive when the strip is narrower than the wings: a wing edge at 60 and a strip edge
        // at 80 give 20, and the two corners on that ledge get at most 10 each.
        const double overhang = stripLeft - outer;
        if (overhang > flushSlack) {
            // The strip starts inside the wing's extent.
            const double wingCorner =
                reachesEdge ? 0 : std::min({overhang / 2, rowHalf, style.wingBottomRadius});
            corners.push_back({{outer, bottom}, wingCorner});
            corners.push_back({{stripLeft, bottom}, std::min({half, overhang / 2, style.junctionRadius})});
            corners.push_back({{stripLeft, stripBottom}, stripRadius});
        } else if (overhang < -flushSlack) {
            // The strip reaches beyond the wing: a concave junction, then the
            // shoulder, which runs past the strip's side and curls back into it.
            const double room = -overhang / 2;
            // With the wing's edge at 60 and the strip's at 40, room is 10; a shoulder of 10 takes
            // the line out to 30 before the arc returns to 40.
            const double shoulder = std::min({room, half, style.shoulderRadius});
            corners.push_back({{outer, bottom}, std::min({rowHalf, room, style.junctionRadius})});
            corners.push_back({{stripLeft - shoulder, bottom}, 0});
            corners.push_back({{stripLeft, bottom}, shoulder});
            corners.push_back({{stripLeft, stripBottom}, stripRadius});
        } else {
            corners.push_back({{stripLeft, stripBottom}, stripRadius});
        }
    }

    // Mirroring keeps the top-down order and the radii: about a middle of 100, x 60 becomes 140.
    if (side == Side::right)
        for (Corner& corner : corners)
            corner.point.x = 2 * anchor.midX() - corner.point.x;
    return corners;
}

std::vector<NotchShape::Corner> NotchShape::corners(const ShapeState& state, const Rect& anchor,
                                                    const Rect& bounds, const ShapeStyle& style) {
    std::vector<Corner> all =
        sideCorners(anchor, state.wingLeft, state, style, anchor.minX() - bounds.minX(), Side::left);
    const std::vector<Corner> right =
        sideCorners(anchor, state.wingRight, state, style, bounds.maxX() - anchor.maxX(), Side::right);
    // Reversed, the right side goes on from the left one's lowest corner; appended as it is, the
    // outline would cross itself.
    all.insert(all.end(), right.rbegin(), right.rend());
    return all;
}

Path NotchShape::path(const ShapeState& state, const Rect& anchor, const Rect& bounds,
                      const ShapeStyle& style) {
    const std::vector<Corner> list = corners(state, anchor, bounds, style);
    const Point start{anchor.midX(), anchor.maxY()};
    Path path;
    path.moveTo(start);
    for (size_t i = 0; i < list.size(); ++i) {
        const Point next = i + 1 < list.size() ? list[i + 1].point : start;
        if (list[i].radius > sharpRadius)
            path.addArcToPoint(list[i].point, next, list[i].radius);
        else
            path.lineTo(list[i].point);
    }
    path.close();
    return path;
}

} // namespace corvane
