#include "tests/app/app/ProgramFixture.h"
#include "tests/support/PrivateXServer.h"
#include "tests/support/QtEventLoop.h"
#include "tests/support/TemporaryFolder.h"
#include "tests/support/dbus/BusEventLoop.h"
#include "tests/support/dbus/StandInLogind.h"
#include "tests/support/x11/StandInWindowManager.h"
#include "tests/support/x11/XScreenProbe.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

namespace corvane {
namespace {

using namespace programtest;
using testing::runEventsFor;
using testing::runEventsUntil;

constexpr int launchTimeoutMs = 30000;

class ProgramSessionTest : public ::testing::Test {
protected:
    ProgramSessionTest() { testing::busTestApplication(); }

    // Starts the program, its session and system bus being this test's
    // private bus, and finds its window (the one that bypasses the window
    // manager, short of `other`). The event loop runs meanwhile, so the
    // stand-in services answer.
    void launch(std::optional<xcb_window_t> other = std::nullopt) {
        writeSettings(home, R"({"hasCompletedOnboarding": true})");
        ChildProcess::Environment environment = programEnvironment(home, server.display(), "xcb");
        const char* bus = std::getenv("DBUS_SESSION_BUS_ADDRESS");
        ASSERT_TRUE(bus);
        environment["DBUS_SYSTEM_BUS_ADDRESS"] = bus;
        // The debug lines say what the program has seen and done.
        environment["CORVANE_LOG"] = "debug";
        program.emplace(CORVANE_PROGRAM, std::vector<std::string>{}, environment);
        ASSERT_TRUE(runEventsUntil(
            [&] {
                for (const xcb_window_t window : probe.overrideRedirectWindows())
                    if (window != other)
                        notch = window;
                return notch.has_value();
            },
            launchTimeoutMs))
            << program->output();
    }

    // Runs the event loop until the program's output holds `text` past its
    // first `from` characters; false when it does not within the launch time.
    bool outputSays(std::string_view text, std::string::size_type from = 0) {
        return runEventsUntil(
            [&] { return program->waitForOutput(text, std::chrono::milliseconds(10), from); },
            launchTimeoutMs);
    }

    // Runs the event loop until nothing has been drawn into the watched
    // windows for `quiet` ms; false when drawing goes on for the launch time.
    bool drawingStops(int quiet) {
        int drawn = probe.drawings();
        auto since = std::chrono::steady_clock::now();
        return runEventsUntil(
            [&] {
                const auto now = std::chrono::steady_clock::now();
                if (const int count = probe.drawings(); count != drawn) {
                    drawn = count;
                    since = now;
                }
                return now - since >= std::chrono::milliseconds(quiet);
            },
            launchTimeoutMs);
    }

    // Whether the screen's top row, beside the notch and across it, shows
    // nothing but `rgb`.
    bool topRowIs(uint32_t rgb) {
        const auto pixels = probe.grab(500, 0, 512, 30);
        return !pixels.rgb.empty() &&
               std::count(pixels.rgb.begin(), pixels.rgb.end(), rgb) == static_cast<long>(pixels.rgb.size());
    }

    testing::PrivateXServer server{screenWidth, screenHeight};
    testing::XScreenProbe probe{server.display()};
    testing::TemporaryFolder home;
    std::optional<ChildProcess> program;
    std::optional<xcb_window_t> notch;
};

TEST_F(ProgramSessionTest, WhileTheSessionIsLockedNothingIsDrawn) {
    ASSERT_FALSE(server.display().empty());
    testing::StandInLogind logind;
    ASSERT_TRUE(logind.registerService());
    launch();
    ASSERT_TRUE(probe.watchDrawing(*notch));
    // The demo's items have come (a loaded machine may take a while) and
    // scroll: frames keep coming.
    ASSERT_TRUE(outputSays("Fetched demo [")) << program->output();
    ASSERT_TRUE(outputSays("Fetched demo-markets [")) << program->output();
    const int scrolled = probe.drawings();
    ASSERT_TRUE(runEventsUntil([&] { return probe.drawings() > scrolled + 20; }, launchTimeoutMs))
        << program->output();
    ASSERT_FALSE(logind.askedSessions().isEmpty()) << "the program never looked for its session";

    logind.lock();
    ASSERT_TRUE(outputSays("screen locked")) << program->output();
    // Once the program has heard the lock, what was already on its way (a
    // frame, a fetch under way) may still be drawn; after that nothing.
    ASSERT_TRUE(drawingStops(2000)) << "frames kept coming while the session was locked";
    const int drawn = probe.drawings();
    runEventsFor(5000);
    EXPECT_EQ(probe.drawings(), drawn) << "frames reached the X server while the session was locked";

    logind.unlock();
    EXPECT_TRUE(runEventsUntil([&] { return probe.drawings() > drawn + 20; }, launchTimeoutMs))
        << program->output();
    EXPECT_TRUE(program->isRunning());
}

TEST_F(ProgramSessionTest, AScreenLockersWindowStaysAboveTheStrip) {
    ASSERT_FALSE(server.display().empty());
    // A white window below, so that the black outline shows once it is there.
    testing::StandInWindowManager manager(server.display());
    probe.fill(manager.window(0, 0, screenWidth, 600, "Editor"), 0xFFFFFF);
    launch();
    ASSERT_TRUE(runEventsUntil(
        [&] {
            const auto pixels = probe.grab(560, 10, 1, 1);
            return !pixels.rgb.empty() && pixels.rgb[0] == 0x000000u;
        },
        launchTimeoutMs));

    // A locker maps its window over everything, bypassing the window manager;
    // the program sees its window covered and stops its row, which goes on
    // below the locker.
    const uint32_t lockerColour = 0x304050;
    const std::string::size_type seen = program->output().size();
    const xcb_window_t locker = probe.overrideRedirectWindow(0, 0, screenWidth, screenHeight, lockerColour);
    probe.watchCovering(locker);
    ASSERT_TRUE(outputSays("Ticker paused", seen)) << program->output();
    EXPECT_FALSE(probe.wasCovered()) << "the strip went over the locker";
    EXPECT_TRUE(topRowIs(lockerColour)) << "the strip shows over the locker";
    EXPECT_TRUE(program->isRunning());
}

TEST_F(ProgramSessionTest, AScreenLockerUpBeforeTheStripAppearsStaysAboveIt) {
    ASSERT_FALSE(server.display().empty());
    testing::StandInWindowManager manager(server.display());
    probe.fill(manager.window(0, 0, screenWidth, 600, "Editor"), 0xFFFFFF);
    const uint32_t lockerColour = 0x304050;
    const xcb_window_t locker = probe.overrideRedirectWindow(0, 0, screenWidth, screenHeight, lockerColour);
    probe.watchCovering(locker);
    launch(locker);
    ASSERT_TRUE(probe.watchDrawing(*notch));
    ASSERT_TRUE(runEventsUntil([&] { return probe.drawings() > 20; }, launchTimeoutMs)) << program->output();
    // Not even for a moment did the strip show over the locker.
    EXPECT_FALSE(probe.wasCovered()) << "the strip went over the locker";
    EXPECT_TRUE(topRowIs(lockerColour)) << "the strip shows over the locker";
}

} // namespace
} // namespace corvane
