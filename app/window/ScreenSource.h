#pragma once

#include "app/window/ScreenMetrics.h"

#include <functional>
#include <optional>
#include <string>

namespace corvane {

// The screens as the notch window needs them: which one the strip belongs on,
// its measurements, and a call when the screens change (one attached or
// detached, a resolution, arrangement or scale change). The program's source is
// the ScreenObserver over Qt's screens; tests script one. Main thread only.
class ScreenSource {
public:
    // The screen to use.
    struct Screen {
        // The name the platform gives it, for log lines.
        std::string name;
        ScreenMetrics metrics;

        bool operator==(const Screen&) const = default;
    };

    virtual ~ScreenSource() = default;

    // Called after the screens changed, once start() has run. Set by the owner.
    std::function<void()> onChange;

    // Starts watching the screens; a second call does nothing.
    virtual void start() = 0;
    // The screen the strip belongs on now (see ScreenChoice); none when no
    // screen is listed.
    virtual std::optional<Screen> target() const = 0;

protected:
    ScreenSource() = default;
    ScreenSource(const ScreenSource&) = default;
    ScreenSource& operator=(const ScreenSource&) = default;
};

} // namespace corvane
