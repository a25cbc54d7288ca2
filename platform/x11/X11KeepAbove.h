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
// themselves (pop-up menus, tooltips, screen lockers and savers) stay above it:
// when the kept window is mapped or raised over one that was already up, it is
// put back right above the topmost managed window.
// Should another program fight for the top, it gives up raising for a while
// after maxRaises within raiseWindow.
//
// It also tells whether the kept window is wholly covered by windows shown
// above it (a screen locker's, say), from the same events: no polling.
//
// One thread at a time. Reads block on round trips to the server. Free of Qt.
class X11KeepAbove {
public:
    static constexpr int maxRaises = 10;
    static constexpr std::chrono::milliseconds raiseWindow{1000};
    // Rounds of reading events and checking the stacking one call makes at most.
    static constexpr int maxRounds = 64;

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
    // waiting, and restacks the kept window when another one shows above it,
    // or when it was mapped or raised over a window that bypasses the manager;
    // otherwise finds out anew whether it is covered. Returns whether it
    // restacked.
    bool handleEvents();

    // Whether the kept window, as last read, lies wholly inside the union of
    // the windows shown above it; false while none is kept. A window covers
    // the rectangle the server gives it, border included (an input-only window
    // none): neither its shape nor any transparency a compositing manager may
    // show through it counts.
    // Only the part of the kept window on the root window matters.
    bool isCovered() const { return m_isCovered; }

    // Whether the kept window is where it belongs: no managed window shows
    // above it, short of the windows that bypass the manager, and none of
    // those lies between it and the managed windows beneath it.
    bool isInPlace();

private:
    struct Stacking;

    explicit X11KeepAbove(std::unique_ptr<X11Connection> connection);
    // The root's children bottom to top, what each one is, and the rectangles
    // of the kept window and of those shown above it; none when the kept
    // window is not among them. With `lookBeneath` the windows beneath the
    // kept one are read too.
    std::optional<Stacking> readStacking(bool lookBeneath);
    // The managed window the kept one belongs right above, when it is not
    // there: the topmost managed window shown above it and below every window
    // that bypasses the manager above it; else, when `lookBeneath` and a window
    // that bypasses the manager lies between the kept window and the topmost
    // managed window beneath it, that managed window.
    static std::optional<uint32_t> belongsAbove(const Stacking& stacking, bool lookBeneath);
    // Restacks the kept window when it is misplaced, else notes whether it is
    // covered; whether it restacked.
    bool restackOrCheckCover(bool lookBeneath);

    std::unique_ptr<X11Connection> m_connection;
    uint32_t m_kept = 0;
    bool m_isCovered = false;
    std::deque<std::chrono::steady_clock::time_point> m_raises;
};

} // namespace corvane
