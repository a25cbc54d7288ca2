#pragma once

#include "app/window/NotchLayout.h"
#include "app/window/ShapeStyle.h"
#include "app/window/WindowRegion.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/PrivateSessionBus.h"
#include "tests/support/TemporaryFolder.h"
#include "tests/support/x11/XScreenProbe.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

// What the tests of the program itself share: its environment, the window it
// should show on the private X server, and ways to wait and look.
namespace corvane::programtest {

using namespace std::chrono_literals;
using testing::ChildProcess;

// Generous for a loaded machine or a sanitizer build.
constexpr auto launchTimeout = 30s;

// The screen of the private X server the tests start, and the program's window
// across its top.
constexpr int screenWidth = 1512;
constexpr int screenHeight = 982;
constexpr int windowHeight = 424;

// X keysyms of the keys a menu answers to.
constexpr uint32_t upKey = 0xff52;
constexpr uint32_t returnKey = 0xff0d;

// The program's environment: its own folders, no test host, no Wayland, and
// the given display and platform plugin. Its session bus is the test's private
// bus when there is one, else none (an address that leads nowhere): never the
// user's own, where a running copy of the program would stop it.
inline ChildProcess::Environment programEnvironment(const testing::TemporaryFolder& home,
                                                    std::optional<std::string> display,
                                                    std::optional<std::string> platform) {
    const std::filesystem::path runtime = home / "runtime";
    std::filesystem::create_directories(runtime);
    std::filesystem::permissions(runtime, std::filesystem::perms::owner_all);
    return {
        {"XDG_RUNTIME_DIR", runtime.string()},
        {"DBUS_SESSION_BUS_ADDRESS",
         testing::privateSessionBusAddress().value_or("unix:path=" + (runtime / "no-bus").string())},
        {"HOME", home.path().string()},
        {"XDG_CONFIG_HOME", (home / "config").string()},
        {"XDG_CACHE_HOME", (home / "cache").string()},
        {"XDG_DATA_HOME", (home / "data").string()},
        {"XCTestConfigurationFilePath", std::nullopt},
        {"XCTestBundlePath", std::nullopt},
        {"XCTestSessionIdentifier", std::nullopt},
        {"WAYLAND_DISPLAY", std::nullopt},
        {"XDG_SESSION_TYPE", std::nullopt},
        {"DISPLAY", std::move(display)},
        {"QT_QPA_PLATFORM", std::move(platform)},
    };
}

// The outline's region in the notch window's pixels, as the program should
// give it to the X server: the screen of the private X server (1512 × 982 at
// scale 1, no top bar, so a simulated notch 24 points tall) at rest.
struct ExpectedWindow {
    NotchLayout layout;
    ShapeStyle style;

    explicit ExpectedWindow(double bandReach) {
        ScreenMetrics screen;
        screen.frame = {0, 0, 1512, 982};
        screen.visibleFrame = screen.frame;
        NotchLayout::Options options;
        options.bandReach = bandReach;
        const auto placed = std::get<NotchPlacement>(NotchLayout::make(screen, options, ShapeStyle{}));
        layout = placed.layout;
        style = placed.style;
    }

    std::vector<WindowRegion::PixelRect> region(const ShapeState& state) const {
        return WindowRegion::pixels(layout.path(state, style), layout.bounds.size, 1);
    }
};

// The region's pixels as one bit each, row by row over the window, so that two
// lists of rectangles compare by what they cover.
template <class Rectangle>
std::vector<bool> coverage(const std::vector<Rectangle>& rectangles, int width, int height) {
    std::vector<bool> bits(static_cast<size_t>(width) * static_cast<size_t>(height));
    for (const Rectangle& rect : rectangles)
        for (int y = std::max(0, rect.y); y < std::min(height, rect.y + rect.height); ++y)
            for (int x = std::max(0, rect.x); x < std::min(width, rect.x + rect.width); ++x)
                bits[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)] = true;
    return bits;
}

// Waits up to `timeout` for `condition`, looking every few milliseconds.
inline bool eventually(const std::function<bool()>& condition, std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

// Writes the settings file the way the program does, in one rename.
inline void writeSettings(const testing::TemporaryFolder& home, const std::string& json) {
    const std::filesystem::path folder = home / "config" / "Corvane";
    std::filesystem::create_directories(folder);
    {
        std::ofstream file(folder / "settings.json.new");
        file << json;
    }
    std::filesystem::rename(folder / "settings.json.new", folder / "settings.json");
}

// Right-clicks where the pointer is and waits for the menu that opens there,
// its top-left corner at the pointer, to be mapped beside the strip and
// painted: only then does it take the keys.
inline bool openMenuHere(testing::XScreenProbe& probe, std::chrono::milliseconds timeout) {
    const auto [x, y] = probe.pointer();
    const auto underMenu = [&, x = x, y = y] { return probe.grab(x + 4, y + 4, 60, 12); };
    const testing::XScreenProbe::Pixels before = underMenu();
    const size_t windows = probe.overrideRedirectWindows().size();
    probe.click(3);
    return eventually(
        [&] { return probe.overrideRedirectWindows().size() > windows && underMenu().rgb != before.rgb; },
        timeout);
}

// The brightest channel of a pixel: text is drawn light on the black strip.
inline int brightness(uint32_t rgb) {
    return static_cast<int>(std::max({(rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF}));
}

} // namespace corvane::programtest
