#include "tests/app/app/ProgramFixture.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/PrivateXServer.h"
#include "tests/support/TemporaryFolder.h"
#include "tests/support/x11/XScreenProbe.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>

namespace corvane {
namespace {

using namespace programtest;

// What may still reach a window that has just been covered: the rectangles of
// a frame already on its way to the server. A row that goes on moving draws
// dozens a second.
constexpr int lateDrawings = 10;

// A screen locker that speaks to nobody (no D-Bus, no session manager): only
// its window, over the whole screen and bypassing the window manager, says
// that nobody sees the strip.
class ProgramCoverTest : public ::testing::Test {
protected:
    // Starts the program and finds its window once it has drawn a good many
    // frames (the demo scrolls).
    void launch() {
        writeSettings(home, R"({"hasCompletedOnboarding": true})");
        program.emplace(CORVANE_PROGRAM, std::vector<std::string>{},
                        programEnvironment(home, server.display(), "xcb"));
        ASSERT_TRUE(eventually(
            [&] {
                const auto windows = probe.overrideRedirectWindows();
                if (windows.size() == 1)
                    notch = windows.front();
                return notch.has_value();
            },
            launchTimeout))
            << program->output();
        ASSERT_TRUE(probe.watchDrawing(*notch));
        ASSERT_TRUE(eventually([&] { return probe.drawings() > 20; }, launchTimeout)) << program->output();
    }

    testing::PrivateXServer server{screenWidth, screenHeight};
    testing::XScreenProbe probe{server.display()};
    testing::TemporaryFolder home;
    std::optional<ChildProcess> program;
    std::optional<xcb_window_t> notch;
};

TEST_F(ProgramCoverTest, CoveredByALockersWindowItDrawsNothingAndPausesFetchingUntilUncovered) {
    ASSERT_FALSE(server.display().empty());
    launch();
    if (HasFatalFailure())
        return;

    program->drainOutput();
    size_t said = program->output().size();
    const xcb_window_t locker = probe.overrideRedirectWindow(0, 0, screenWidth, screenHeight, 0x304050);
    ASSERT_TRUE(program->waitForOutput("Fetching paused: hidden", launchTimeout, said)) << program->output();
    const int drawn = probe.drawings();
    EXPECT_FALSE(eventually([&] { return probe.drawings() > drawn + lateDrawings; }, 4s))
        << "frames reached the X server while the strip was covered";

    program->drainOutput();
    said = program->output().size();
    xcb_unmap_window(probe.connection(), locker);
    probe.sync();
    EXPECT_TRUE(program->waitForOutput("Fetching resumed", launchTimeout, said)) << program->output();
    const int uncovered = probe.drawings();
    EXPECT_TRUE(eventually([&] { return probe.drawings() > uncovered + 20; }, launchTimeout))
        << program->output();
    EXPECT_TRUE(program->isRunning());
}

} // namespace
} // namespace corvane
