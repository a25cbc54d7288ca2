#pragma once

namespace corvane {

// The outline's fixed dimensions in points. The controller holds one and
// overwrites `stripWidth` from the settings at every relayout. A plain value
// compared field by field.
struct ShapeStyle {
    double stripWidth = 380; // the strip's width
    double stripHeight = 22; // the strip's height while it peeks out
    // The concave corner where a strip or panel leaves the row's bottom edge.
    double junctionRadius = 8;
    // The flare where a strip reaching beyond the wings meets the row's bottom edge.
    double shoulderRadius = 6;
    // The strip's bottom corners (the least bottom radius); also the strip
    // ticker's side inset.
    double bottomRadius = 10;
    // The most a tall panel's bottom corners are rounded.
    double panelBottomRadius = 18;
    // The flare (the ear) where a wing meets the top edge.
    double wingEarRadius = 6;
    // The wings' outer bottom corners; also a lane's outer text inset when its
    // wing stops short of the window's edge.
    double wingBottomRadius = 10;

    bool operator==(const ShapeStyle&) const = default;
};

} // namespace corvane
