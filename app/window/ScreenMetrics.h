#pragma once

#include "platform/layers/Geometry.h"

#include <optional>

namespace corvane {

// One screen's measurements, in points in screen space: origin at the bottom
// left of the primary screen, y growing upwards (see DesktopCoordinates).
struct ScreenMetrics {
    Rect frame;
    // The frame less the desktop's panels and docks.
    Rect visibleFrame;
    // The top inset of the screen's safe area: greater than 0 only on a screen
    // with a camera housing, which no Linux screen reports.
    double safeAreaTop = 0;
    // The usable top areas left and right of a camera housing; absent (not 0)
    // when the screen has none.
    std::optional<double> auxiliaryLeftWidth;
    std::optional<double> auxiliaryRightWidth;
    // Device pixels per point.
    double backingScale = 1;

    bool operator==(const ScreenMetrics&) const = default;
};

} // namespace corvane
