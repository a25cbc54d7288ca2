#pragma once

#include "platform/layers/Geometry.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace corvane {

// The X server's windows as the window manager describes them (the EWMH
// properties _NET_CLIENT_LIST_STACKING or, without it, _NET_CLIENT_LIST,
// _NET_ACTIVE_WINDOW, _NET_WM_STATE,
// _NET_WM_WINDOW_TYPE, _NET_WM_DESKTOP and _NET_CURRENT_DESKTOP, and each
// window's WM_CLASS), read over a connection of its own so that its event
// selections never disturb the toolkit's. Free of Qt.
//
// One thread at a time. Reads block on round trips to the server; a window that
// disappears while it is read is left out. Without a window manager the
// properties are missing and the lists are empty.
class X11Desktop {
public:
    struct Window {
        uint32_t id = 0;
        // 0 for normal windows; see the layer constants.
        int64_t layer = 0;
        // The window's area in root-window pixels, y growing downwards, without
        // the window manager's frame.
        Rect bounds;
        // The class part of WM_CLASS (the application); "" when the window has none.
        std::string owner;
        // _NET_WM_STATE holds _NET_WM_STATE_FULLSCREEN.
        bool isFullScreen = false;

        bool operator==(const Window&) const = default;
    };

    // The layer a window is given: desktop and dock windows by their type, then
    // windows kept above or below the others by their state; every other window
    // (full-screen ones included) is normal.
    static constexpr int64_t desktopLayer = -1000;
    static constexpr int64_t belowLayer = -1;
    static constexpr int64_t normalLayer = 0;
    static constexpr int64_t aboveLayer = 3;
    static constexpr int64_t dockLayer = 20;

    // What watch() reports.
    enum class Change {
        currentDesktop,    // _NET_CURRENT_DESKTOP of the root window changed
        activeWindow,      // _NET_ACTIVE_WINDOW changed, or the active window was destroyed
        activeWindowState, // _NET_WM_STATE of the active window changed
    };

    // Connects to `display` ("" for $DISPLAY); none when no X server answers.
    static std::unique_ptr<X11Desktop> connect(const std::string& display = {});
    ~X11Desktop();
    X11Desktop(const X11Desktop&) = delete;
    X11Desktop& operator=(const X11Desktop&) = delete;

    // The managed windows shown now (mapped, on the current desktop or on all
    // desktops), front to back; newest first when the manager publishes no
    // stacking list.
    std::vector<Window> windows();
    // The active window, when one is set and still exists.
    std::optional<Window> activeWindow();

    // Starts following changes: the root window's current desktop and active
    // window, and the state and the end of whichever window is active
    // (followed anew at every change of the active window, even to the same
    // id, since a closed window's id may come back for a new one). Changes arrive on
    // fileDescriptor(); takeChanges() collects them.
    void watch();
    // The socket to the server; readable when changes may have arrived.
    int fileDescriptor() const;
    // The changes reported since the last call, in order, without waiting.
    std::vector<Change> takeChanges();
    // Whether changes arrived while the server was being read, which the socket
    // no longer signals.
    bool hasChanges() const { return !m_changes.empty(); }

private:
    struct Connection;
    explicit X11Desktop(std::unique_ptr<Connection> connection);

    std::vector<Window> read(const std::vector<uint32_t>& ids, bool onScreenOnly);
    std::optional<uint32_t> activeWindowID();
    void follow(std::optional<uint32_t> window);
    // Moves the events the connection holds into m_changes; with `readSocket`
    // also those waiting on the socket.
    void collect(bool readSocket);

    std::unique_ptr<Connection> m_connection;
    bool m_watching = false;
    std::optional<uint32_t> m_followed;
    std::vector<Change> m_changes;
};

} // namespace corvane
