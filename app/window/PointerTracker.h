#pragma once

#include "engine/base/ObserverList.h"
#include "platform/layers/Geometry.h"
#include "platform/layers/Path.h"

#include <functional>
#include <optional>

namespace corvane {

class NotchPanel;

// Follows the pointer for the window: whether it is over the outline that takes
// clicks now (`interactiveShape`, window coordinates) and where it is, handed to
// `onMove` in window coordinates. Once started it hears every move and button
// release on the desktop (the panel's mouse events, which take the pointer from
// no one); replay() re-runs the pointer without an event. The window takes
// clicks only while the pointer is over the interactive outline: everywhere
// else, and everywhere while there is no such outline, clicks pass through to
// what lies below. Logs "Pointer over the strip; clicks land on it" and
// "Pointer off the strip; clicks pass through" (Log.pointer, debug) when the
// verdict flips.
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

    // Starts hearing the desktop's mouse events and replays the pointer once;
    // later calls do nothing.
    void start();
    // Judges again whether the pointer is over `interactiveShape` (never while
    // the window is off the screen) and, when the verdict changed, lets clicks
    // land on the window or pass through it.
    void refresh();
    // refresh(), then onMove with the pointer's position in window
    // coordinates, both for the place the panel gives now.
    void replay();

    // The pointer's position in window coordinates now.
    Point pointerInWindow() const;

private:
    // refresh() for the pointer at `pointer` (window coordinates), or where
    // the panel says it is when none.
    void judge(std::optional<Point> pointer);

    NotchPanel& m_panel;
    bool m_isOverInteractiveShape = false;
    bool m_isStarted = false;
    Subscription m_mouseEvents;
};

} // namespace corvane
