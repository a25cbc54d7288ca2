#pragma once

#include "platform/layers/Geometry.h"
#include "platform/layers/Path.h"

#include <functional>
#include <optional>

namespace corvane {

class NotchPanel;

// Follows the pointer for the window: whether it is over the outline that takes
// clicks now (`interactiveShape`, window coordinates) and where it is, handed to
// `onMove` in window coordinates. The window's own pointer events reach it
// through the notch view; start() and refresh() replay the pointer without an
// event. Logs "Pointer over the strip; clicks land on it" and "Pointer off the
// strip; clicks pass through" (Log.pointer, debug) when the verdict flips.
//
// Main thread only. The panel must outlive the tracker.
class PointerTracker {
public:
    explicit PointerTracker(NotchPanel& panel);
    PointerTracker(const PointerTracker&) = delete;
    PointerTracker& operator=(const PointerTracker&) = delete;

    // The outline over which the window takes clicks; none: nowhere.
    std::optional<Path> interactiveShape;
    // Called with the pointer's position in window coordinates.
    std::function<void(Point)> onMove;

    // The last verdict; false at first.
    bool isOverInteractiveShape() const { return m_isOverInteractiveShape; }

    // Starts following the pointer and replays it once; later calls do nothing.
    void start();
    // Judges again whether the pointer is over `interactiveShape` (never while
    // the window is off the screen).
    void refresh();
    // refresh(), then onMove with the pointer's position in window coordinates.
    void replay();

    // The pointer's position in window coordinates now.
    Point pointerInWindow() const;

private:
    NotchPanel& m_panel;
    bool m_isOverInteractiveShape = false;
    bool m_isStarted = false;
};

} // namespace corvane
