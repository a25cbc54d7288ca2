/*
 * Decides from three environment variables whether to force a platform plugin, giving the user's
 * own choice precedence.
 */
#include "app/app/DisplayPlatform.h"

#include <string>

namespace corvane {

std::optional<std::string_view> DisplayPlatform::choose(const EnvironmentLookup& environment) {
    const std::optional<std::string> chosen = environment(std::string(variable));
    if (chosen && !chosen->empty())
        return std::nullopt;
    const std::optional<std::string> waylandDisplay = environment("WAYLAND_DISPLAY");
    const std::optional<std::string> sessionType = environment("XDG_SESSION_TYPE");
    // An unset XDG_SESSION_TYPE compares unequal to "wayland", so it needs no check of its own.
    const bool wayland = (waylandDisplay && !waylandDisplay->empty()) || sessionType == "wayland";
    if (!wayland)
        return std::nullopt;
    return x11;
}

} // namespace corvane
