#pragma once

#include <xcb/xcb.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace corvane::testing {

// Looks at an X server the way a user would, over a connection of its own:
// paints a window a plain colour, grabs the screen's pixels, moves the pointer
// as a device would (XTest) and asks which window lies under it. Every call
// returns once the server has handled it.
class XScreenProbe {
public:
    explicit XScreenProbe(const std::string& display);
    ~XScreenProbe();
    XScreenProbe(const XScreenProbe&) = delete;
    XScreenProbe& operator=(const XScreenProbe&) = delete;

    xcb_connection_t* connection() const { return m_connection; }
    xcb_window_t root() const { return m_root; }

    // Gives `window` a plain background of `rgb` (0xRRGGBB) and clears it to it.
    void fill(xcb_window_t window, uint32_t rgb);

    // The screen's pixels in the rectangle, row by row, as 0xRRGGBB; empty when
    // they cannot be read.
    struct Pixels {
        int x = 0;
        int y = 0;
        int width = 0;
        int height = 0;
        std::vector<uint32_t> rgb;

        // The pixel at root position (px, py), which must lie in the rectangle.
        uint32_t at(int px, int py) const {
            return rgb[static_cast<size_t>(py - y) * static_cast<size_t>(width) +
                       static_cast<size_t>(px - x)];
        }
    };
    Pixels grab(int x, int y, int width, int height);

    // Moves the pointer to root position (x, y) as a pointing device would.
    void movePointer(int x, int y);
    // The top-level window under the pointer, none over the root itself.
    std::optional<xcb_window_t> windowUnderPointer();

    // The mapped top-level windows that bypass the window manager.
    std::vector<xcb_window_t> overrideRedirectWindows();

    // A round trip: everything sent so far has been handled by the server.
    void sync();

private:
    xcb_connection_t* m_connection = nullptr;
    xcb_window_t m_root = XCB_NONE;
};

} // namespace corvane::testing
