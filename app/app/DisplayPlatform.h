#pragma once

#include "app/app/ProcessEnvironment.h"

#include <optional>
#include <string_view>

namespace corvane {

// Which of Qt's platform plugins the program asks for itself. A Wayland session
// gives a plain client no way to stay above the top bar on every workspace,
// read the pointer anywhere or list other windows, so there the program runs
// through XWayland unless the user chose a plugin. Pure; any thread.
class DisplayPlatform {
public:
    DisplayPlatform() = delete;

    static constexpr std::string_view variable = "QT_QPA_PLATFORM";
    static constexpr std::string_view x11 = "xcb";

    // x11 when QT_QPA_PLATFORM is unset or empty and the session is a Wayland
    // one (WAYLAND_DISPLAY is not empty, or XDG_SESSION_TYPE is "wayland");
    // otherwise none, leaving the user's choice or Qt's own.
    static std::optional<std::string_view> choose(const EnvironmentLookup& environment);
};

} // namespace corvane
