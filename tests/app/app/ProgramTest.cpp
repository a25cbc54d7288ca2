#include "tests/support/ChildProcess.h"
#include "tests/support/PrivateXServer.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>

namespace corvane {
namespace {

using namespace std::chrono_literals;
using testing::ChildProcess;

// Generous for a loaded machine or a sanitizer build.
constexpr auto launchTimeout = 30s;

// The program's environment: its own folders, no test host, no Wayland, and
// the given display and platform plugin.
ChildProcess::Environment programEnvironment(const testing::TemporaryFolder& home,
                                             std::optional<std::string> display,
                                             std::optional<std::string> platform) {
    return {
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

TEST(Program, LaunchesOnAnXServerAndKeepsRunningWithoutAWindow) {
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

} // namespace
} // namespace corvane
