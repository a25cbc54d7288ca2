/*
 * Checks which Qt platform DisplayPlatform::choose names for a table of environments. Each row is
 * served through a lookup over its own map, so the real environment of the test run plays no part.
 */
#include "app/app/DisplayPlatform.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace corvane {
namespace {

TEST(DisplayPlatform, AWaylandSessionRunsThroughXWaylandUnlessTheUserChose) {
    struct Row {
        const char* name;
        std::map<std::string, std::string> environment;
        // With nullopt, no platform is named.
        std::optional<std::string_view> platform;
    };
    // Empty values count as unset on both sides: an empty WAYLAND_DISPLAY does not make a Wayland
    // session, and an empty QT_QPA_PLATFORM does not block "xcb".
    const std::vector<Row> rows{
        {"X11 session", {{"DISPLAY", ":0"}, {"XDG_SESSION_TYPE", "x11"}}, std::nullopt},
        {"Wayland display", {{"WAYLAND_DISPLAY", "wayland-0"}, {"DISPLAY", ":0"}}, "xcb"},
        {"Wayland session type", {{"XDG_SESSION_TYPE", "wayland"}}, "xcb"},
        {"empty Wayland display, X11 session",
         {{"WAYLAND_DISPLAY", ""}, {"XDG_SESSION_TYPE", "x11"}},
         std::nullopt},
        {"the user's choice stands",
         {{"WAYLAND_DISPLAY", "wayland-0"}, {"QT_QPA_PLATFORM", "wayland"}},
         std::nullopt},
        {"an empty choice is no choice", {{"WAYLAND_DISPLAY", "wayland-0"}, {"QT_QPA_PLATFORM", ""}}, "xcb"},
        {"nothing at all", {}, std::nullopt},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const auto environment = [&](const std::string& name) -> std::optional<std::string> {
            const auto found = row.environment.find(name);
            // The explicit optional gives both branches a common type, as nullopt and a string
            // have none.
            return found == row.environment.end() ? std::nullopt : std::optional(found->second);
        };
        EXPECT_EQ(DisplayPlatform::choose(environment), row.platform);
    }
}

} // namespace
} // namespace corvane
