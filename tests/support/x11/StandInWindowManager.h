#pragma once

#include <xcb/xcb.h>
#include <xcb/xcb_ewmh.h>

#include <cstdint>
#include <string>
#include <vector>

namespace corvane::testing {

// Plays the window manager's part on an X server that has none (a
// PrivateXServer): makes top-level windows and sets the EWMH properties a
// manager would set. Every call returns once the server has handled it.
// Starting one clears the root window's lists, active window and workspace.
class StandInWindowManager {
public:
    explicit StandInWindowManager(const std::string& display);
    ~StandInWindowManager();
    StandInWindowManager(const StandInWindowManager&) = delete;
    StandInWindowManager& operator=(const StandInWindowManager&) = delete;

    const xcb_ewmh_connection_t& atoms() const { return m_ewmh; }

    // A top-level window at (x, y) in root pixels; `owner` empty leaves WM_CLASS
    // unset. The window goes with the manager.
    xcb_window_t window(int x, int y, int width, int height, const std::string& owner, bool mapped = true);
    void stacking(std::vector<xcb_window_t> bottomToTop);
    // The client list, oldest first, which managers publish beside (or, some,
    // instead of) the stacking list.
    void clients(std::vector<xcb_window_t> oldestFirst);
    void activate(xcb_window_t window);
    void state(xcb_window_t window, std::vector<xcb_atom_t> atoms);
    void type(xcb_window_t window, xcb_atom_t type);
    void desktop(xcb_window_t window, uint32_t desktop);
    void currentDesktop(uint32_t desktop);
    void destroy(xcb_window_t window);

private:
    // A round trip: everything sent so far has been handled by the server.
    void sync();

    xcb_connection_t* m_connection = nullptr;
    xcb_ewmh_connection_t m_ewmh{};
    xcb_window_t m_root = XCB_NONE;
};

} // namespace corvane::testing
