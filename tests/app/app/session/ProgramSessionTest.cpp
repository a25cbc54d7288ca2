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

    testing::PrivateXServer server{1512, 982};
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
    // The demo scrolls: frames keep coming.
    ASSERT_TRUE(runEventsUntil([&] { return probe.drawings() > 20; }, launchTimeoutMs)) << program->output();
    ASSERT_FALSE(logind.askedSessions().isEmpty()) << "the program never looked for its session";

    logind.lock();
    // Once the program says it heard the lock (a loaded machine may take a
    // while), and frames already sent have reached us, nothing more may come.
    ASSERT_TRUE(
        runEventsUntil([&] { return program->waitForOutput("screen locked", std::chrono::milliseconds(10)); },
                       launchTimeoutMs))
        << program->output();
    runEventsFor(500);
    const int drawn = probe.drawings();
    runEventsFor(5000);
    EXPECT_EQ(probe.drawings(), drawn) << "frames reached the X server while the session was locked";

    logind.unlock();
    EXPECT_TRUE(runEventsUntil([&] { return probe.drawings() > drawn + 20; }, 10000)) << program->output();
    EXPECT_TRUE(program->isRunning());
}

TEST_F(ProgramSessionTest, AScreenLockersWindowStaysAboveTheStrip) {
    ASSERT_FALSE(server.display().empty());
    // A white window below, so that the black outline shows once it is there.
    testing::StandInWindowManager manager(server.display());
    probe.fill(manager.window(0, 0, 1512, 600, "Editor"), 0xFFFFFF);
    launch();
    ASSERT_TRUE(runEventsUntil(
        [&] {
            const auto pixels = probe.grab(560, 10, 1, 1);
            return !pixels.rgb.empty() && pixels.rgb[0] == 0x000000u;
        },
        launchTimeoutMs));

    // A locker maps its window over everything, bypassing the window manager;
    // the strip goes on below it.
    const uint32_t lockerColour = 0x304050;
    probe.overrideRedirectWindow(0, 0, 1512, 982, lockerColour);
    runEventsFor(1500);
    const auto pixels = probe.grab(500, 0, 512, 30);
    ASSERT_FALSE(pixels.rgb.empty());
    EXPECT_EQ(std::count(pixels.rgb.begin(), pixels.rgb.end(), lockerColour),
              static_cast<long>(pixels.rgb.size()))
        << "the strip shows over the locker";
    EXPECT_TRUE(program->isRunning());
}

TEST_F(ProgramSessionTest, AScreenLockerUpBeforeTheStripAppearsStaysAboveIt) {
    ASSERT_FALSE(server.display().empty());
    testing::StandInWindowManager manager(server.display());
    probe.fill(manager.window(0, 0, 1512, 600, "Editor"), 0xFFFFFF);
    const uint32_t lockerColour = 0x304050;
    const xcb_window_t locker = probe.overrideRedirectWindow(0, 0, 1512, 982, lockerColour);
    launch(locker);
    ASSERT_TRUE(probe.watchDrawing(*notch));
    ASSERT_TRUE(runEventsUntil([&] { return probe.drawings() > 20; }, launchTimeoutMs)) << program->output();
    const auto pixels = probe.grab(500, 0, 512, 30);
    ASSERT_FALSE(pixels.rgb.empty());
    EXPECT_EQ(std::count(pixels.rgb.begin(), pixels.rgb.end(), lockerColour),
              static_cast<long>(pixels.rgb.size()))
        << "the strip shows over the locker";
}

} // namespace
} // namespace corvane
