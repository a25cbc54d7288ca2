#pragma once

#include "platform/x11/X11Connection.h"

#include <chrono>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>

namespace corvane {

// Keeps one top-level window above every window the window manager manages. A
// window that bypasses the window manager is put on top when it is mapped, but
// any window mapped or raised later covers it; this watches the root window's
// children over a connection of its own and, whenever a managed window shows
// above the kept one, restacks the kept window right above it, yet never above
// a window that bypasses the manager itself. Windows that bypass the manager
// themselves (pop-up menus, tooltips, screen lockers and savers) stay above it.
// Should another program fight for the top, it gives up raising for a while
// after maxRaises within raiseWindow.
//
// One thread at a time. Reads block on round trips to the server. Free of Qt.
class X11KeepAbove {
public:
    static constexpr int maxRaises = 10;
    static constexpr std::chrono::milliseconds raiseWindow{1000};

    // Connects to `display` ("" for $DISPLAY); none when no X server answers.
    static std::unique_ptr<X11KeepAbove> connect(const std::string& display = {});
    ~X11KeepAbove();
    X11KeepAbove(const X11KeepAbove&) = delete;
    X11KeepAbove& operator=(const X11KeepAbove&) = delete;

    // The window to keep on top (a child of the root window), raised at once
    // when something covers it; 0 keeps none.
    void keep(uint32_t window);
    uint32_t kept() const { return m_kept; }

    // The socket to the server; readable when windows may have changed.
    int fileDescriptor() const;
    // Reads what happened to the root's children since the last call, without
    // waiting, and raises the kept window when another one shows above it.
    // Returns whether it raised.
    bool handleEvents();

    // Whether no managed window shows above the kept one, short of the windows
    // that bypass the manager, which the kept window stays under.
    bool isOnTop();

private:
    explicit X11KeepAbove(std::unique_ptr<X11Connection> connection);
    // The topmost managed window shown above the kept one and below every
    // window that bypasses the manager above it, if any.
    std::optional<uint32_t> coveringWindow();
    bool raiseIfCovered();

    std::unique_ptr<X11Connection> m_connection;
    uint32_t m_kept = 0;
    std::deque<std::chrono::steady_clock::time_point> m_raises;
};

} // namespace corvane
