#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace corvane {

// Which screen the strip belongs on. Pure; any thread.
class ScreenChoice {
public:
    ScreenChoice() = delete;

    // What the choice reads of a screen.
    struct Candidate {
        // The connector the screen is attached by ("eDP-1", "HDMI-2"); "" when
        // the platform gives none.
        std::string connector;
        // The top inset of its safe area (see ScreenMetrics).
        double safeAreaTop = 0;

        bool operator==(const Candidate&) const = default;
    };

    // Connector names that begin with one of these (in any case) attach a
    // computer's built-in panel.
    static constexpr std::array<std::string_view, 3> builtInConnectors{"eDP", "LVDS", "DSI"};

    static bool isBuiltIn(std::string_view connector);

    // The position in `screens` (the platform's list, in its order) of the screen
    // to use: the first built-in panel; else the first screen with a top inset
    // greater than 0; else the first screen. None for an empty list.
    static std::optional<size_t> target(const std::vector<Candidate>& screens);
};

} // namespace corvane
