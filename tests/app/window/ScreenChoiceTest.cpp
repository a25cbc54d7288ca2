/*
 * Checks how one screen is picked from connector names and insets: a built-in panel wins, then a
 * screen with an inset, then simply the first. isBuiltIn judges a single name, and target ranks
 * the whole list on top of that.
 */
#include "app/window/ScreenChoice.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace corvane {
namespace {

using Candidate = ScreenChoice::Candidate;

TEST(ScreenChoice, BuiltInPanelsGoByTheirConnector) {
    // Neither letter case nor the dash after the prefix matters.
    for (const char* name : {"eDP-1", "eDP1", "EDP-2", "LVDS-1", "lvds1", "DSI-1"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(ScreenChoice::isBuiltIn(name));
    }
    // The prefix must open the name: DP-1-eDP contains eDP but starts with DP, and eD is too
    // short.
    for (const char* name : {"", "HDMI-1", "DP-1", "DP-1-eDP", "VGA-1", "Virtual-1", "screen", "eD"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(ScreenChoice::isBuiltIn(name));
    }
}

TEST(ScreenChoice, TargetTable) {
    struct Row {
        const char* name;
        std::vector<Candidate> screens;
        // An index into screens. An empty list has no index to give, so it yields nullopt rather
        // than 0.
        std::optional<size_t> target;
    };
    const std::vector<Row> rows{
        {"no screens", {}, std::nullopt},
        {"the built-in panel behind an external primary", {{"HDMI-1", 0}, {"eDP-1", 0}}, 1},
        {"the built-in panel wins over a screen with an inset", {{"DP-1", 32}, {"eDP-1", 0}}, 1},
        {"lid closed: the second external screen has an inset", {{"HDMI-1", 0}, {"DP-2", 32}}, 1},
        {"two external screens without insets: the first", {{"HDMI-1", 0}, {"DP-2", 0}}, 0},
        {"a screen without a connector name is never built in", {{"", 0}, {"", 24}}, 1},
        {"a nameless screen can still be first", {{"", 0}, {"HDMI-1", 0}}, 0},
        {"the first of two built-in panels", {{"DP-1", 0}, {"LVDS-1", 0}, {"eDP-1", 0}}, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(ScreenChoice::target(row.screens), row.target);
    }
}

} // namespace
} // namespace corvane
