#pragma once

#include "platform/layers/Geometry.h"
#include "platform/layers/Path.h"

#include <vector>

namespace corvane {

// The part of a window an outline covers, in the window's device pixels: what
// the window system is told to show and to take pointer events in, so that the
// rest of the window is invisible and lets clicks through. Pure; any thread.
class WindowRegion {
public:
    WindowRegion() = delete;

    // A rectangle of device pixels, origin at the window's top left, y down.
    struct PixelRect {
        int x = 0;
        int y = 0;
        int width = 0;
        int height = 0;

        bool operator==(const PixelRect&) const = default;
    };

    // The pixels of a window `size` points large at `scale` device pixels per
    // point whose centres lie inside `outline` (view coordinates: origin at the
    // bottom left, y up) by the non-zero winding rule, clipped to the window.
    // Rows with the same runs of pixels merge into one band; bands come from the
    // top down, rectangles within a band from left to right, none empty. An
    // empty outline, size or scale gives no rectangle.
    static std::vector<PixelRect> pixels(const Path& outline, Size size, double scale);

    // The number of pixels the rectangles cover (they never overlap).
    static long long area(const std::vector<PixelRect>& rectangles);
};

} // namespace corvane
