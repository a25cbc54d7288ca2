#include "app/window/NotchLayout.h"
#include "platform/x11/X11WindowShape.h"
#include "tests/app/app/ProgramFixture.h"
#include "tests/support/PrivateXServer.h"
#include "tests/support/TemporaryFolder.h"
#include "tests/support/x11/XScreenProbe.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace corvane {
namespace {

using namespace programtest;
using Pixels = testing::XScreenProbe::Pixels;

// A loopback port that nobody listens on: the system picks a free one, which
// is let go at once, so a connection there is refused.
int closedPort() {
    const int socket = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    const bool bound = ::bind(socket, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
                       ::getsockname(socket, reinterpret_cast<sockaddr*>(&address), &length) == 0;
    ::close(socket);
    return bound ? ntohs(address.sin_port) : 0;
}

// One copy of the program on an X server of its own, with its own folders, no
// keyring (no session bus) and every request sent through a proxy that refuses
// it: the services cannot be reached.
class Desktop {
public:
    Desktop(int port, const std::string& settings) {
        writeSettings(home, settings);
        ChildProcess::Environment environment = programEnvironment(home, server.display(), "xcb");
        const std::string proxy = "http://127.0.0.1:" + std::to_string(port);
        for (const char* name : {"http_proxy", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"})
            environment[name] = proxy;
        for (const char* name : {"no_proxy", "NO_PROXY"})
            environment[name] = std::nullopt;
        const std::string noBus = "unix:path=" + (home / "no-bus").string();
        environment["DBUS_SESSION_BUS_ADDRESS"] = noBus;
        environment["DBUS_SYSTEM_BUS_ADDRESS"] = noBus;
        program.emplace(CORVANE_PROGRAM, std::vector<std::string>{}, environment);
    }

    // Waits for the notch window, at rest.
    bool findWindow() {
        return eventually(
            [&] {
                const auto windows = probe.overrideRedirectWindows();
                if (windows.size() == 1)
                    notch = windows.front();
                return notch && shapeIs(X11WindowShape::Kind::bounding, window.region(window.layout.resting));
            },
            launchTimeout);
    }

    std::optional<std::vector<X11WindowShape::Rectangle>> shape(X11WindowShape::Kind kind) {
        return X11WindowShape::get(probe.connection(), *notch, kind);
    }

    bool shapeIs(X11WindowShape::Kind kind, const std::vector<WindowRegion::PixelRect>& expected) {
        const auto shown = shape(kind);
        return shown &&
               coverage(*shown, screenWidth, windowHeight) == coverage(expected, screenWidth, windowHeight);
    }

    // The notch row across the whole screen: the ticker beside the notch.
    Pixels row() { return probe.grab(0, 0, screenWidth, static_cast<int>(window.layout.anchor.height())); }

    // Rests the pointer on the notch's wing, which drops the strip, then moves
    // it onto the strip.
    bool dropStrip() {
        const Rect& anchor = window.layout.anchor;
        probe.movePointer(static_cast<int>(anchor.minX()) - 60,
                          windowHeight - static_cast<int>(anchor.midY()));
        const auto peek = window.region(window.layout.peek);
        if (!eventually([&] { return shapeIs(X11WindowShape::Kind::bounding, peek); }, launchTimeout))
            return false;
        probe.movePointer(static_cast<int>(anchor.midX()), stripTop() + 11);
        return eventually([&] { return shapeIs(X11WindowShape::Kind::input, peek); }, launchTimeout);
    }

    // A click on the dropped strip opens the panel.
    bool openPanel() {
        if (!dropStrip())
            return false;
        probe.click(1);
        return eventually([&] { return inputBottom() > stripTop() + 40; }, launchTimeout);
    }

    // "Demo Mode" in the strip's menu, the third entry from the end; then the
    // pointer goes away and the strip rests.
    bool toggleDemoModeFromTheMenu() {
        if (!dropStrip())
            return false;
        if (!openMenuHere(probe, launchTimeout))
            return false;
        for (int i = 0; i < 3; ++i)
            if (!probe.pressKey(upKey))
                return false;
        if (!probe.pressKey(returnKey) ||
            !eventually([&] { return probe.overrideRedirectWindows().size() == 1; }, launchTimeout))
            return false;
        probe.movePointer(screenWidth / 2, screenHeight - 100);
        return eventually(
            [&] { return shapeIs(X11WindowShape::Kind::bounding, window.region(window.layout.resting)); },
            launchTimeout);
    }

    int stripTop() const { return static_cast<int>(windowHeight - window.layout.anchor.minY()); }

    // The lowest row of the part of the window that takes clicks.
    int inputBottom() {
        int bottom = 0;
        if (const auto input = shape(X11WindowShape::Kind::input))
            for (const auto& rect : *input)
                bottom = std::max(bottom, rect.y + rect.height);
        return bottom;
    }

    testing::PrivateXServer server{screenWidth, screenHeight};
    testing::XScreenProbe probe{server.display()};
    testing::TemporaryFolder home;
    const ExpectedWindow window{150};
    std::optional<ChildProcess> program;
    std::optional<xcb_window_t> notch;
};

bool hasBrightText(const Pixels& pixels) {
    return std::any_of(pixels.rgb.begin(), pixels.rgb.end(),
                       [](uint32_t rgb) { return brightness(rgb) > 200; });
}

// One item at a time, so that the strip holds still and two screens can be
// compared; the panel opens on a click only.
constexpr const char* paged =
    R"("hasCompletedOnboarding": true, "tickerMode": "page", "expandOnHover": false)";

TEST(ProgramDemoMode, TurnedOffWhileTheServicesCannotBeReachedItShowsNothingOfTheDemo) {
    const int port = closedPort();
    ASSERT_NE(port, 0);
    // What a start with demo mode off shows when nothing can be reached.
    Desktop fresh(port, std::string("{") + paged + R"(, "demoMode": false})");
    // The demo running, then turned off.
    Desktop demo(port, std::string("{") + paged + "}");
    ASSERT_FALSE(fresh.server.display().empty());
    ASSERT_FALSE(demo.server.display().empty());
    ASSERT_TRUE(fresh.findWindow()) << fresh.program->output();
    ASSERT_TRUE(demo.findWindow()) << demo.program->output();

    const std::filesystem::path cache = demo.home / "cache" / "Corvane" / "ticker.json";
    ASSERT_TRUE(eventually([&] { return hasBrightText(demo.row()) && std::filesystem::exists(cache); },
                           launchTimeout))
        << demo.program->output();
    ASSERT_NE(demo.home.read("cache/Corvane/ticker.json").find(R"("source":"demo)"), std::string::npos);

    ASSERT_TRUE(demo.toggleDemoModeFromTheMenu()) << demo.program->output();
    ASSERT_TRUE(demo.program->waitForOutput("Sources: openf1, jolpica, apify", launchTimeout))
        << demo.program->output();

    // The strip says what the fresh start says ("Can't reach the data source ·
    // trying again"), with nothing of the demo.
    Pixels demoRow;
    Pixels freshRow;
    EXPECT_TRUE(eventually(
        [&] {
            demoRow = demo.row();
            freshRow = fresh.row();
            return hasBrightText(freshRow) && demoRow.rgb == freshRow.rgb;
        },
        launchTimeout))
        << demo.program->output();

    // The next start has nothing of the demo to show either.
    EXPECT_TRUE(eventually(
        [&] {
            return demo.home.read("cache/Corvane/ticker.json").find(R"("source":"demo)") == std::string::npos;
        },
        launchTimeout))
        << demo.home.read("cache/Corvane/ticker.json");

    // The panel lists what the fresh start's lists.
    ASSERT_TRUE(fresh.openPanel()) << fresh.program->output();
    ASSERT_TRUE(demo.openPanel()) << demo.program->output();
    EXPECT_TRUE(eventually(
        [&] {
            const auto shown = demo.shape(X11WindowShape::Kind::bounding);
            const auto expected = fresh.shape(X11WindowShape::Kind::bounding);
            return shown && expected &&
                   coverage(*shown, screenWidth, windowHeight) ==
                       coverage(*expected, screenWidth, windowHeight);
        },
        launchTimeout))
        << demo.program->output();

    EXPECT_TRUE(demo.program->isRunning()) << demo.program->output();
    EXPECT_TRUE(fresh.program->isRunning()) << fresh.program->output();
}

} // namespace
} // namespace corvane
