#pragma once

#include "platform/layers/Geometry.h"

#include <vector>

namespace corvane {

// The one place where the desktop's coordinates meet the program's. Four
// systems take part:
// - desktop: the platform's global coordinates in points, y growing downwards,
//   as the screens report their geometry;
// - pixels: the X server's root window, y downwards, where a screen keeps its
//   top-left corner but spans its size times its scale;
// - screen space: points, origin at the bottom left of the primary screen, y
//   upwards: what the window's models and ScreenMetrics use;
// - window list: points, origin at the top left of the primary screen, y
//   downwards: what FullScreenDetector reads.
// Pure; any thread.
class DesktopCoordinates {
public:
    // A screen as the desktop lists it.
    struct Screen {
        Rect geometry; // desktop coordinates
        double scale = 1;

        bool operator==(const Screen&) const = default;
    };

    // `primary` is the primary screen's geometry in desktop coordinates.
    explicit DesktopCoordinates(const Rect& primary)
        : m_primary(primary) {}

    // A desktop rectangle in screen space.
    Rect screenSpace(const Rect& desktop) const;
    // A desktop point in screen space.
    Point screenSpace(Point desktop) const;
    // A screen-space rectangle on the desktop (the inverse of screenSpace).
    Rect desktop(const Rect& screenSpace) const;
    // A desktop rectangle in window-list coordinates.
    Rect windowList(const Rect& desktop) const;

    // A screen-space frame in window-list coordinates, given the primary
    // screen's height: (minX, primaryHeight - maxY) with the frame's size.
    static Rect windowListFromScreenSpace(const Rect& frame, double primaryHeight);

    // A rectangle of root-window pixels in desktop points, by the scale of the
    // screen whose pixels hold the rectangle's centre (the first such screen);
    // unscaled when no screen holds it.
    static Rect desktopFromPixels(const Rect& pixels, const std::vector<Screen>& screens);

private:
    Rect m_primary;
};

} // namespace corvane
