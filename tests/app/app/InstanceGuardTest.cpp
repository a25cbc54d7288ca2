/*
 * Checks how InstanceGuard::claim decides whether another copy is running: by the bus when it
 * answers, by a lock file when it does not, and in favour of running when the lock cannot be
 * tried. The bus is a stub with a fixed answer, and the files lie in a temporary home. A guard
 * keeps its lock for as long as it lives, so the scopes in these tests stand for copies that start
 * and end.
 */
#include "app/app/InstanceGuard.h"

#include "tests/support/LogCapture.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace corvane {
namespace {

using BusAnswer = InstanceGuard::BusAnswer;

class InstanceGuardTest : public ::testing::Test {
protected:
    InstanceGuardTest() {
        std::filesystem::create_directory(home / "runtime");
        // Owner-only access is what the XDG rules ask of a runtime folder.
        std::filesystem::permissions(home / "runtime", std::filesystem::perms::owner_all);
    }

    // The user's folders under the test's home, with or without a runtime folder.
    AppFiles::Environment environment(bool withRuntime = true) const {
        // With runtimeDir left unset, the lock file's path falls back to the cache folder.
        AppFiles::Environment result{.cacheHome = (home / "cache").string(), .home = home.path().string()};
        if (withRuntime)
            result.runtimeDir = (home / "runtime").string();
        return result;
    }

    InstanceGuard::RequestBusName bus(BusAnswer answer) {
        return [this, answer] {
            // Counted through the fixture, so that a test can tell how often the bus was asked.
            ++busRequests;
            return answer;
        };
    }

    std::vector<std::string> appLog() const { return log.messages(LogCategory::app); }

    testing::TemporaryFolder home;
    testing::LogCapture log;
    int busRequests = 0;
};

TEST_F(InstanceGuardTest, TheBusDecidesWhenItAnswers) {
    const InstanceGuard first = InstanceGuard::claim(bus(BusAnswer::granted), environment());
    EXPECT_FALSE(first.isAnotherCopyRunning());
    EXPECT_TRUE(appLog().empty());

    // Even with the lock file free, an owner on the bus is another copy.
    const InstanceGuard second = InstanceGuard::claim(bus(BusAnswer::ownedElsewhere), environment());
    EXPECT_TRUE(second.isAnotherCopyRunning());
    EXPECT_EQ(appLog(), std::vector<std::string>{"Lumaro is already running"});

    EXPECT_EQ(busRequests, 2);
    // No lock file was needed, nor made.
    EXPECT_TRUE(home.names("runtime").empty());
    EXPECT_FALSE(std::filesystem::exists(home / "cache"));
}

TEST_F(InstanceGuardTest, WithoutABusTheLockFileDecides) {
    for (const bool withRuntime : {true, false}) {
        SCOPED_TRACE(withRuntime ? "in the runtime folder" : "in the cache folder");
        // A new capture for each round keeps the first round's message out of the second round's
        // counts.
        testing::LogCapture captured;
        const auto logged = [&] {
            return captured.messages(LogCategory::app);
        };
        const std::filesystem::path lockFile = withRuntime
                                                   ? home / "runtime" / "com.corvane.app.lock"
                                                   : home / "cache" / "Corvane" / "com.corvane.app.lock";
        EXPECT_EQ(InstanceGuard::lockFilePath(environment(withRuntime)), lockFile);
        {
            const InstanceGuard first =
                InstanceGuard::claim(bus(BusAnswer::noAnswer), environment(withRuntime));
            EXPECT_FALSE(first.isAnotherCopyRunning());
            // The fixture makes no cache folder, so in that round claiming must also have created
            // the folders above the file.
            EXPECT_TRUE(std::filesystem::exists(lockFile));
            EXPECT_TRUE(logged().empty());

            // Both guards live in this one process, so the lock has to conflict between two claims
            // here and not just between processes.
            const InstanceGuard second =
                InstanceGuard::claim(bus(BusAnswer::noAnswer), environment(withRuntime));
            EXPECT_TRUE(second.isAnotherCopyRunning());
            EXPECT_EQ(logged(), std::vector<std::string>{"Lumaro is already running"});
        }
        // Once the first copy has gone, the next one runs.
        const InstanceGuard next = InstanceGuard::claim(bus(BusAnswer::noAnswer), environment(withRuntime));
        EXPECT_FALSE(next.isAnotherCopyRunning());
        // Still the one message from the refused second copy: the next one logged nothing.
        EXPECT_EQ(logged().size(), 1u);
    }
}

TEST_F(InstanceGuardTest, ALockFileThatCannotBeTakenLetsTheCopyRunAndSaysWhy) {
    // Where the cache folder should be, a file: nothing can be made below it.
    home.write("cache", "");
    // Without a runtime folder the lock file belongs under "cache", which is a plain file here.
    const InstanceGuard guard = InstanceGuard::claim(bus(BusAnswer::noAnswer), environment(false));
    EXPECT_FALSE(guard.isAnotherCopyRunning());
    const auto records = log.records();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].level, LogLevel::error);
    // Searching backwards from position 0 can match only at the start, so this tests for a prefix.
    EXPECT_EQ(records[0].message.rfind("Could not tell whether another copy is running: ", 0), 0u)
        << records[0].message;
    EXPECT_NE(records[0].message.find("com.corvane.app.lock"), std::string::npos) << records[0].message;
}

} // namespace
} // namespace corvane
