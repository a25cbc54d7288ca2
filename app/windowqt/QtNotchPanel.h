#pragma once

#include "app/window/NotchPanel.h"
#include "app/window/WindowRegion.h"
#include "platform/layers/Path.h"
#include "platform/x11/X11PointerWatch.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

class QSocketNotifier;
class QTimer;
class QWidget;

namespace corvane {

// The notch window on an X server: a frameless, never-focused window that the
// window manager does not manage (override-redirect), so it is in no task bar or
// window switcher, sits above the desktop's panels on every workspace and may
// cover the top row. A compositor paints the content view's layers into it at
// the screen's scale; its events are turned into the view's coordinates (y up)
// and handed to the view.
//
// Its X shapes follow the outline the view shows, frame by frame while the
// outline morphs: the input region (outside the outline clicks and pointer
// moves reach the windows below; while the window ignores mouse events the
// input region is empty and every click passes through), and the bounding
// region too where no compositing manager draws transparency (outside the
// outline nothing of the window shows). With a compositing manager the window
// is transparent outside the outline and keeps its smooth edges. The desktop's
// pointer is heard through XInput2 raw events on a connection of its own; menus
// are Qt pop-up menus.
//
// Needs the Qt application on the xcb platform for the shapes; on any other
// platform (the tests' offscreen one) it is a plain frameless window without
// them. Main thread only.
class QtNotchPanel final : public NotchPanel {
public:
    QtNotchPanel();
    ~QtNotchPanel() override;
    QtNotchPanel(const QtNotchPanel&) = delete;
    QtNotchPanel& operator=(const QtNotchPanel&) = delete;

    void setContentView(NotchView& view) override;
    Rect frame() const override { return m_frame; }
    void setFrame(const Rect& frame) override;
    void orderFrontRegardless() override;
    void orderOut() override;
    bool isVisible() const override;
    // What the window system last said: Qt's exposure of the window, unless
    // the windows shown above it (a screen locker's) cover all of it.
    bool isExposed() const override;
    void setDrawingHeld(bool held) override;
    Subscription observeExposure(std::function<void()> onChange) override;
    Point mouseLocation() const override;
    bool isMouseButtonDown() const override;
    Subscription observeMouseEvents(std::function<void()> onEvent) override;
    void quietMouseEvents(double seconds) override;
    void setIgnoresMouseEvents(bool ignores) override;
    void popUpMenu(const std::vector<MenuTarget::Item>& items, Point location,
                   const std::function<void(int tag)>& chosen) override;

    bool ignoresMouseEvents() const;

    // The Qt window, for tests.
    QWidget& widget() const;
    // The X window, none off the xcb platform or before the window exists.
    std::optional<uint32_t> nativeWindow() const;
    // The region last given to the X server (window pixels); none before the
    // first or off the xcb platform.
    const std::optional<std::vector<WindowRegion::PixelRect>>& appliedRegion() const;

private:
    class Window;
    std::unique_ptr<Window> m_window;
    Rect m_frame;
    ObserverList<> m_exposure;
    ObserverList<> m_mouseEvents;
    std::unique_ptr<X11PointerWatch> m_pointerWatch;
    std::unique_ptr<QSocketNotifier> m_pointerNotifier;
    // Ends a quiet time: reads what came meanwhile and hears events again.
    std::unique_ptr<QTimer> m_quietEnd;
    // Whether a button was held when last asked of the X server, while the
    // watch has heard no button go down or up since (every press and release
    // of a device reaches it, so a button held still needs no round trip to
    // the server); none once that may have changed or while the watch is
    // quiet. The pointer's place is always asked: it also moves without any
    // device event (a warp).
    mutable std::optional<bool> m_knownButtons;
    // Reads the desktop's mouse events and tells the observers when the
    // pointer moved.
    void hearMouseEvents();
    // Whether the watch's events are read as they come (not in a quiet time).
    bool isHearingPointer() const;
    // Reads the watch's events that came and forgets what they may have
    // changed.
    X11PointerWatch::Heard takePointerEvents() const;
    // Tells the observers of a move on the next turn of the main loop.
    void tellMouseEventsLater() const;
    // Where the pointer is and whether a button is held, asked of the X
    // server; none off the xcb platform.
    std::optional<X11PointerWatch::Pointer> askPointer() const;
};

} // namespace corvane
