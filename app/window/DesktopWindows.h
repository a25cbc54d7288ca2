#pragma once

#include "app/window/FullScreenDetector.h"
#include "platform/layers/Geometry.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace corvane {

// What the space monitor reads of the desktop: its windows, whether the system
// presents an application full screen, the primary screen, and the events after
// which a full-screen application may have come forward or gone. The program's
// implementation reads the X server (X11DesktopWindows); tests script one.
// Main thread only.
class DesktopWindows {
public:
    enum class Event {
        spaceChanged,         // another workspace is shown
        applicationActivated, // another window became the active one
        presentationChanged,  // the system's full-screen presentation may have changed
    };

    // The presentation option that says the system shows an application full screen.
    static constexpr uint64_t fullScreenPresentation = 1024;

    virtual ~DesktopWindows() = default;

    // Starts reporting events to `onEvent`, on the main thread. Called once.
    virtual void watch(std::function<void(Event)> onEvent) = 0;

    // The height of the first screen of the platform's list (the primary one), in
    // points; none when no screen is listed.
    virtual std::optional<double> primaryScreenHeight() const = 0;

    // The windows shown now, front to back, in window-list coordinates (see
    // FullScreenDetector). A list that cannot be read is empty.
    virtual std::vector<FullScreenDetector::Window> onScreenWindows() = 0;

    // The system's presentation options for `screen` (window-list coordinates):
    // fullScreenPresentation set when an application is presented full screen
    // there.
    virtual uint64_t presentationOptions(const Rect& screen) = 0;
};

} // namespace corvane
