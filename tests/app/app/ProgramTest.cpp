#include "app/window/NotchLanes.h"
#include "app/window/NotchLayout.h"
#include "app/window/ShapeMorph.h"
#include "app/window/WindowRegion.h"
#include "platform/x11/X11WindowShape.h"
#include "tests/app/app/ProgramFixture.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/PrivateXServer.h"
#include "tests/support/TemporaryFolder.h"
#include "tests/support/x11/StandInWindowManager.h"
#include "tests/support/x11/XScreenProbe.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace corvane {
namespace {

using namespace programtest;

TEST(Program, InATestHostItEndsAtOnceWithoutLaunching) {
    testing::TemporaryFolder home;
    ChildProcess::Environment environment = programEnvironment(home, std::nullopt, std::nullopt);
    environment["XCTestBundlePath"] = "";
    ChildProcess program(CORVANE_PROGRAM, {}, environment);
    EXPECT_EQ(program.waitForExit(10s), 0);
    EXPECT_EQ(program.output().find("Launched"), std::string::npos) << program.output();
    // Not even the settings were touched.
    EXPECT_FALSE(std::filesystem::exists(home / "config"));
}

TEST(Program, LaunchesOnAnXServerAndKeepsRunning) {
    testing::PrivateXServer server;
    ASSERT_FALSE(server.display().empty());
    testing::TemporaryFolder home;
    ChildProcess program(CORVANE_PROGRAM, {}, programEnvironment(home, server.display(), "xcb"));
    ASSERT_TRUE(program.waitForOutput("com.corvane.app[app] info: Launched\n", launchTimeout))
        << program.output();
    EXPECT_FALSE(program.waitForExit(2s)) << program.output();
    EXPECT_TRUE(std::filesystem::is_directory(home / "config" / "Corvane"));
    program.terminate();
}

TEST(Program, OnAWaylandSessionItAsksForXWayland) {
    // Left to itself, Qt would look for its Wayland plugin first on this session
    // (and say so when it is not installed).
    testing::PrivateXServer server;
    ASSERT_FALSE(server.display().empty());
    testing::TemporaryFolder home;
    ChildProcess::Environment environment = programEnvironment(home, server.display(), std::nullopt);
    environment["WAYLAND_DISPLAY"] = "wayland-corvane-test";
    environment["XDG_SESSION_TYPE"] = "wayland";
    ChildProcess program(CORVANE_PROGRAM, {}, environment);
    ASSERT_TRUE(program.waitForOutput("Launched", launchTimeout)) << program.output();
    program.terminate();
    EXPECT_EQ(program.output().find("\"wayland\""), std::string::npos) << program.output();
}

TEST(Program, ShowsTheOutlineAtTheTopCentreAndLetsThePointerThroughBesideIt) {
    testing::PrivateXServer server(screenWidth, screenHeight);
    ASSERT_FALSE(server.display().empty());
    testing::StandInWindowManager manager(server.display());
    testing::XScreenProbe probe(server.display());
    // Another application's window across the top of the screen, painted white.
    const xcb_window_t below = manager.window(0, 0, screenWidth, 300, "Editor");
    probe.fill(below, 0xFFFFFF);

    testing::TemporaryFolder home;
    writeSettings(home, R"({"hasCompletedOnboarding": true})");
    ChildProcess program(CORVANE_PROGRAM, {}, programEnvironment(home, server.display(), "xcb"));
    ASSERT_TRUE(program.waitForOutput("Notch simulated", launchTimeout)) << program.output();

    // The window: 424 points tall (the 24-point row and 400 below), the screen's width.
    const ExpectedWindow resting(150);
    const int width = screenWidth;
    const int height = windowHeight;
    EXPECT_EQ(resting.layout.bounds, Rect(0, 0, width, height));
    std::optional<xcb_window_t> notch;
    auto shapeIs = [&](X11WindowShape::Kind kind, const std::vector<WindowRegion::PixelRect>& expected) {
        const auto shape = X11WindowShape::get(probe.connection(), *notch, kind);
        return shape && coverage(*shape, width, height) == coverage(expected, width, height);
    };
    ASSERT_TRUE(eventually(
        [&] {
            const auto windows = probe.overrideRedirectWindows();
            if (windows.size() == 1)
                notch = windows.front();
            // No compositing manager runs here, so the outline is the visible region.
            return notch && shapeIs(X11WindowShape::Kind::bounding, resting.region(resting.layout.resting));
        },
        launchTimeout))
        << program.output();
    // At rest no part of the window takes a click.
    EXPECT_TRUE(shapeIs(X11WindowShape::Kind::input, {}));

    // The black outline at the top centre: the notch (666...846) and the wings
    // 150 points either side of it; the window below shows beside it.
    // (The window paints once it is shown, a moment after it was shaped.)
    testing::XScreenProbe::Pixels pixels;
    EXPECT_TRUE(eventually(
        [&] {
            pixels = probe.grab(0, 0, width, 40);
            return !pixels.rgb.empty() && pixels.at(756, 10) == 0x000000u;
        },
        launchTimeout));
    ASSERT_FALSE(pixels.rgb.empty());
    for (int x : {520, 700, 756, 840, 990})
        EXPECT_EQ(pixels.at(x, 10), 0x000000u) << x;
    for (int x : {300, 1200})
        EXPECT_EQ(pixels.at(x, 10), 0xFFFFFFu) << x;

    // The pointer beside the outline, or below the row in the window's frame,
    // is over the window below. (On the outline it would drop the strip.)
    for (const auto& [x, y] : {std::pair{400, 10}, std::pair{700, 100}}) {
        probe.movePointer(x, y);
        EXPECT_EQ(probe.windowUnderPointer(), below) << x << ", " << y;
    }

    // A longer reach springs the wings out; the shapes follow the outline
    // through the spring and end on the new one.
    const ExpectedWindow reaching(300);
    std::vector<std::vector<bool>> frames;
    for (const ShapeState& state : ShapeMorph{resting.layout.resting, reaching.layout.resting, 0}.frames())
        frames.push_back(coverage(reaching.region(state), width, height));
    frames.push_back(coverage(resting.region(resting.layout.resting), width, height));
    writeSettings(home, R"({"hasCompletedOnboarding": true, "bandReach": 300})");
    std::vector<std::vector<bool>> seen;
    const bool settled = eventually(
        [&] {
            const auto shape =
                X11WindowShape::get(probe.connection(), *notch, X11WindowShape::Kind::bounding);
            if (!shape)
                return false;
            std::vector<bool> bits = coverage(*shape, width, height);
            if (seen.empty() || seen.back() != bits)
                seen.push_back(bits);
            return bits == frames[frames.size() - 2];
        },
        launchTimeout);
    ASSERT_TRUE(settled) << program.output();
    for (size_t i = 0; i < seen.size(); ++i)
        EXPECT_NE(std::find(frames.begin(), frames.end(), seen[i]), frames.end()) << "shape " << i;
    EXPECT_TRUE(shapeIs(X11WindowShape::Kind::input, {}));
    probe.movePointer(300, 10);
    EXPECT_EQ(probe.windowUnderPointer(), below);
    EXPECT_TRUE(program.isRunning()) << program.output();
    program.terminate();
}

// The ticker row as the X server shows it: the band across the notch row of
// the simulated notch, less the cover over the notch itself.
struct Row {
    Rect band;  // in X's coordinates, y down from the screen's top
    Rect cover; // likewise

    Row() {
        const ExpectedWindow window(150);
        const NotchLanes lanes = NotchLanes::of(window.layout, window.style);
        const double height = window.layout.bounds.height();
        band = Rect(lanes.band.minX(), height - lanes.band.maxY(), lanes.band.width(), lanes.band.height());
        const Rect& anchor = window.layout.anchor;
        cover = Rect(anchor.minX(), band.minY(), anchor.width(), band.height());
    }

    testing::XScreenProbe::Pixels grab(testing::XScreenProbe& probe) const {
        return probe.grab(static_cast<int>(band.minX()), static_cast<int>(band.minY()),
                          static_cast<int>(band.width()), static_cast<int>(band.height()));
    }

    bool isCovered(int x) const { return x >= cover.minX() && x < cover.maxX(); }
};

// How many of the row's pixels beside the cover disagree between `before` and
// `after` once `after` is moved back by `dx` (light or dark, by a threshold).
int64_t mismatches(const testing::XScreenProbe::Pixels& before, const testing::XScreenProbe::Pixels& after,
                   const Row& row, int dx) {
    int64_t count = 0;
    for (int y = after.y; y < after.y + after.height; ++y)
        for (int x = after.x; x + dx < after.x + after.width; ++x) {
            if (row.isCovered(x) || row.isCovered(x + dx))
                continue;
            count += (brightness(after.at(x, y)) > 90) != (brightness(before.at(x + dx, y)) > 90);
        }
    return count;
}

// Whether the row's text moved left between the grabs: some shift of the later
// grab explains it far better than none.
bool movedLeft(const testing::XScreenProbe::Pixels& before, const testing::XScreenProbe::Pixels& after,
               const Row& row) {
    if (before.rgb.empty() || after.rgb.empty())
        return false;
    const int64_t still = mismatches(before, after, row, 0);
    int64_t best = still;
    for (int dx = 1; dx <= 120; ++dx)
        best = std::min(best, mismatches(before, after, row, dx));
    return still > 20 && best * 3 < still;
}

TEST(Program, InDemoModeTheRowScrollsLiveItemsAndFollowsTheSettingsFile) {
    testing::PrivateXServer server(screenWidth, screenHeight);
    ASSERT_FALSE(server.display().empty());
    testing::XScreenProbe probe(server.display());
    testing::TemporaryFolder home;
    // A first run's settings, the welcome done: demo mode is on.
    writeSettings(home, R"({"hasCompletedOnboarding": true})");
    ChildProcess program(CORVANE_PROGRAM, {}, programEnvironment(home, server.display(), "xcb"));
    ASSERT_TRUE(program.waitForOutput("Notch simulated", launchTimeout)) << program.output();

    // The demo's events and prices, in white and in colour, beside the notch.
    const Row row;
    testing::XScreenProbe::Pixels before;
    ASSERT_TRUE(eventually(
        [&] {
            before = row.grab(probe);
            return std::any_of(before.rgb.begin(), before.rgb.end(),
                               [](uint32_t rgb) { return brightness(rgb) > 200; });
        },
        launchTimeout))
        << program.output();

    // Soon the text stands further left (at 40 points a second). New items
    // may take its place meanwhile: then the row is compared from there on.
    before = row.grab(probe);
    auto since = std::chrono::steady_clock::now();
    EXPECT_TRUE(eventually(
        [&] {
            const testing::XScreenProbe::Pixels now = row.grab(probe);
            if (now.rgb != before.rgb && movedLeft(before, now, row))
                return true;
            if (std::chrono::steady_clock::now() - since > 2s) {
                before = now;
                since = std::chrono::steady_clock::now();
            }
            return false;
        },
        launchTimeout))
        << program.output();

    // Sports and markets turned off from outside: only the subdued message is left.
    writeSettings(home, R"({"hasCompletedOnboarding": true, "showSports": false, "showMarkets": false})");
    testing::XScreenProbe::Pixels after;
    const auto placeholderOnly = [&] {
        after = row.grab(probe);
        const auto light = std::count_if(after.rgb.begin(), after.rgb.end(),
                                         [](uint32_t rgb) { return brightness(rgb) > 120; });
        const auto bright = std::count_if(after.rgb.begin(), after.rgb.end(),
                                          [](uint32_t rgb) { return brightness(rgb) > 190; });
        return light > 20 && bright == 0;
    };
    EXPECT_TRUE(eventually(placeholderOnly, launchTimeout)) << program.output();
    EXPECT_TRUE(program.isRunning()) << program.output();
    program.terminate();
}

} // namespace
} // namespace corvane
