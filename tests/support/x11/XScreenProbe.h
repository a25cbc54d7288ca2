#pragma once

#include <xcb/xcb.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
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

    // Moves the pointer to root position (x, y) as an absolute pointing device
    // would (a tablet, a remote desktop's server): an XTest motion with
    // absolute coordinates.
    void movePointer(int x, int y);
    // Moves the pointer by (dx, dy) as a mouse would: an XTest motion relative
    // to where it is.
    void movePointerBy(int dx, int dy);
    // Puts the pointer at root position (x, y) the way a program does, with no
    // device moving (a warp, as xdotool mousemove sends): the desktop's
    // device events, raw events among them, say nothing of it.
    void warpPointer(int x, int y);
    // Where the pointer is, in root coordinates.
    std::pair<int, int> pointer();
    // Presses and releases `button` (1 left, 3 right) where the pointer is.
    void click(uint8_t button);
    // Presses `button`, or lets it go, where the pointer is.
    void press(uint8_t button);
    void release(uint8_t button);
    // Presses and releases the key that types `keysym` (an X keysym such as
    // 0xff52 for Up); false when no key does.
    bool pressKey(uint32_t keysym);

    // From now on notes button presses inside `window` (no other client may be
    // listening for them); clicks() says how many came.
    void watchClicks(xcb_window_t window);
    // The button presses in watched windows so far, waiting up to `timeout`
    // for at least `atLeast` of them.
    int clicks(int atLeast = 0, std::chrono::milliseconds timeout = {});

    // From now on counts what is drawn into `window` (the Damage extension):
    // every request that changes its pixels, however small; false when the
    // server lacks the extension.
    bool watchDrawing(xcb_window_t window);
    // The drawings into watched windows so far.
    int drawings();

    // From now on notes whether `window` is ever covered, even in part, by
    // another window (no other client may be listening for its visibility).
    void watchCovering(xcb_window_t window);
    // Whether a watched window has been covered since it was first watched.
    bool wasCovered();

    // A window across (x, y, width, height) that bypasses the window manager,
    // mapped over everything, as a screen locker's; gone with the probe.
    xcb_window_t overrideRedirectWindow(int x, int y, int width, int height, uint32_t rgb);
    // The top-level window under the pointer, none over the root itself.
    std::optional<xcb_window_t> windowUnderPointer();

    // The mapped top-level windows that bypass the window manager.
    std::vector<xcb_window_t> overrideRedirectWindows();
    // The mapped top-level windows that do not: those a window manager manages.
    std::vector<xcb_window_t> managedWindows();
    // The text the window's property `name` (WM_NAME, _NET_WM_NAME) holds, as
    // the server keeps it; none when it is unset or holds no text.
    std::optional<std::string> property(xcb_window_t window, const std::string& name);

    // A round trip: everything sent so far has been handled by the server.
    void sync();

private:
    void readEvents();
    std::vector<xcb_window_t> mappedWindows(bool overrideRedirect);

    xcb_connection_t* m_connection = nullptr;
    xcb_window_t m_root = XCB_NONE;
    int m_clicks = 0;
    int m_drawings = 0;
    bool m_wasCovered = false;
    uint8_t m_damageEvent = 0;
};

} // namespace corvane::testing
