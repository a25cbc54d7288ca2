#include "tests/app/app/ProgramFixture.h"
#include "tests/support/PrivateSessionBus.h"
#include "tests/support/PrivateXServer.h"
#include "tests/support/QtEventLoop.h"
#include "tests/support/TemporaryFolder.h"
#include "tests/support/dbus/BusEventLoop.h"
#include "tests/support/x11/XScreenProbe.h"

#include <QDBusConnectionInterface>

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace corvane {
namespace {

using namespace programtest;

// Where two copies of the program meet: on the test's private session bus,
// each with a runtime folder of its own; or with no bus at all, sharing the
// runtime folder.
enum class Meeting { bus, runtimeFolder };

const char* describe(Meeting meeting) {
    return meeting == Meeting::bus ? "on the session bus" : "in the runtime folder";
}

class ProgramOneCopyTest : public ::testing::Test {
protected:
    ProgramOneCopyTest() { testing::busTestApplication(); }

    // A copy's environment: its own settings, caches and data under `home`;
    // by default its own runtime folder too, and the test's private bus.
    ChildProcess::Environment environment(const testing::TemporaryFolder& home, Meeting meeting) {
        ChildProcess::Environment result = programEnvironment(home, server.display(), "xcb");
        if (meeting == Meeting::runtimeFolder) {
            result["XDG_RUNTIME_DIR"] = shared.path().string();
            result["DBUS_SESSION_BUS_ADDRESS"] = "unix:path=" + (shared / "no-bus").string();
        }
        // The program's watchers stay off the machine's own system bus.
        result["DBUS_SYSTEM_BUS_ADDRESS"] = result["DBUS_SESSION_BUS_ADDRESS"];
        return result;
    }

    // Starts the first copy and waits for its window.
    ChildProcess& launchFirst(Meeting meeting) {
        writeSettings(first, R"({"hasCompletedOnboarding": true})");
        ChildProcess& program =
            running.emplace(CORVANE_PROGRAM, std::vector<std::string>{}, environment(first, meeting));
        EXPECT_TRUE(program.waitForOutput("com.corvane.app[app] info: Launched\n", launchTimeout))
            << program.output();
        EXPECT_TRUE(eventually([&] { return probe.overrideRedirectWindows().size() == 1; }, launchTimeout))
            << program.output();
        return program;
    }

    // Ends the first copy, which takes its window with it.
    void end(bool crash) {
        if (crash)
            running->kill();
        else
            running->terminate();
        running.reset();
        ASSERT_TRUE(eventually([&] { return probe.overrideRedirectWindows().empty(); }, launchTimeout));
    }

    testing::PrivateXServer server{screenWidth, screenHeight};
    testing::XScreenProbe probe{server.display()};
    testing::TemporaryFolder shared;
    testing::TemporaryFolder first;
    testing::TemporaryFolder second;
    std::optional<ChildProcess> running;
};

TEST_F(ProgramOneCopyTest, ASecondStartLeavesTheFirstAloneAndEnds) {
    ASSERT_FALSE(server.display().empty());
    ASSERT_TRUE(testing::privateSessionBusAddress());
    for (const Meeting meeting : {Meeting::bus, Meeting::runtimeFolder}) {
        SCOPED_TRACE(describe(meeting));
        const ChildProcess& firstCopy = launchFirst(meeting);

        ChildProcess again(CORVANE_PROGRAM, {}, environment(second, meeting));
        EXPECT_EQ(again.waitForExit(launchTimeout), 0) << again.output();
        EXPECT_NE(again.output().find("com.corvane.app[app] info: Lumaro is already running\n"),
                  std::string::npos)
            << again.output();
        EXPECT_EQ(again.output().find("Launched"), std::string::npos) << again.output();
        // Nothing of its own was written, nor shown.
        for (const char* folder : {"config", "cache", "data"})
            EXPECT_FALSE(std::filesystem::exists(second / folder)) << folder;
        if (meeting == Meeting::bus) {
            EXPECT_TRUE(second.names("runtime").empty());
        }
        EXPECT_EQ(probe.overrideRedirectWindows().size(), 1u);
        EXPECT_TRUE(firstCopy.isRunning()) << firstCopy.output();
        end(false);
    }
}

TEST_F(ProgramOneCopyTest, ACopyThatCrashedDoesNotStopTheNext) {
    ASSERT_FALSE(server.display().empty());
    ASSERT_TRUE(testing::privateSessionBusAddress());
    for (const Meeting meeting : {Meeting::bus, Meeting::runtimeFolder}) {
        SCOPED_TRACE(describe(meeting));
        launchFirst(meeting);
        end(true);
        if (meeting == Meeting::bus) {
            // The bus lets go of a dead connection's names as it notices.
            ASSERT_TRUE(testing::runEventsUntil(
                [] {
                    return !QDBusConnection::sessionBus()
                                .interface()
                                ->isServiceRegistered(QStringLiteral("com.corvane.app"))
                                .value();
                },
                30000));
        }

        ChildProcess next(CORVANE_PROGRAM, {}, environment(first, meeting));
        EXPECT_TRUE(next.waitForOutput("com.corvane.app[app] info: Launched\n", launchTimeout))
            << next.output();
        EXPECT_EQ(next.output().find("already running"), std::string::npos) << next.output();
        EXPECT_TRUE(eventually([&] { return probe.overrideRedirectWindows().size() == 1; }, launchTimeout))
            << next.output();
        next.terminate();
        ASSERT_TRUE(eventually([&] { return probe.overrideRedirectWindows().empty(); }, launchTimeout));
    }
}

} // namespace
} // namespace corvane
