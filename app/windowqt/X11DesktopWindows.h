#pragma once

#include "app/window/DesktopWindows.h"
#include "platform/x11/X11Desktop.h"

#include <QObject>
#include <QSocketNotifier>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace corvane {

// The desktop as the X server's window manager describes it, for the space
// monitor: the managed windows shown now, converted from root-window pixels to
// window-list points by Qt's screens; full-screen presentation when the active
// window is in the full-screen state and its centre lies on the asked screen;
// and the events: another workspace (spaceChanged), another active window
// (applicationActivated), a state change of the active window
// (presentationChanged).
//
// Without an X server (a Wayland session without XWayland) every list is
// empty, nothing is presented full screen and no event comes. Main thread only;
// needs the Qt application.
class X11DesktopWindows final : public DesktopWindows {
public:
    // Connects to `display` ("" for $DISPLAY).
    explicit X11DesktopWindows(const std::string& display = {});
    ~X11DesktopWindows() override;

    // Whether an X server answered.
    bool isConnected() const { return m_desktop != nullptr; }

    void watch(std::function<void(Event)> onEvent) override;
    std::optional<double> primaryScreenHeight() const override;
    std::vector<FullScreenDetector::Window> onScreenWindows() override;
    uint64_t presentationOptions(const Rect& screen) override;

private:
    // Window-list coordinates of a rectangle of root-window pixels.
    Rect windowListRect(const Rect& pixels) const;
    // Hands the changes that arrived to the monitor; those that came in while
    // the server was read on a later turn of the loop, as the socket no longer
    // signals them.
    void deliver();
    void deliverQueuedSoon();

    std::unique_ptr<X11Desktop> m_desktop;
    std::unique_ptr<QSocketNotifier> m_notifier;
    std::function<void(Event)> m_onEvent;
    bool m_deliverySoon = false;
    // Receives queued calls; destroying it drops those still waiting.
    QObject m_context;
};

} // namespace corvane
