/*
 * Checks that log records reach the installed sink under their category, when debug lines are let
 * through, and that the manual main executor runs its tasks in the order they were posted. A
 * LogCapture is set up before the logging calls and gathers their records, including those from
 * another thread. The executor test needs no log and stands on its own.
 */
#include "engine/base/Log.h"

#include "tests/support/LogCapture.h"
#include "tests/support/ManualMainExecutor.h"

#include <gtest/gtest.h>

#include <thread>

namespace corvane {
namespace {

TEST(Log, RecordsGoToTheSinkWithTheirCategory) {
    testing::LogCapture capture;
    Log::feed().info("Fetched apify [live]");
    Log::providers().error("Snapshot failed");
    std::thread other([] { Log::app().notice("Launched"); });
    // Joined before the records are read, so the line from the other thread is surely among the
    // three counted.
    other.join();
    EXPECT_EQ(capture.messages(LogCategory::feed), std::vector<std::string>{"Fetched apify [live]"});
    EXPECT_EQ(capture.messages(LogCategory::app), std::vector<std::string>{"Launched"});
    EXPECT_TRUE(capture.contains("Snapshot"));
    EXPECT_EQ(capture.records().size(), 3u);
    EXPECT_EQ(Log::subsystem, "com.corvane.app");
    EXPECT_EQ(Log::categoryName(LogCategory::providers), "providers");
}

TEST(Log, DebugLinesOnlyWhenTheEnvironmentAsksOrASinkListens) {
    struct Row {
        const char* name;
        const char* corvaneLog;
        const char* corvaneLogDebug;
        bool requested;
    };
    // A null pointer stands for an unset variable. The first one must be the whole word "debug" in
    // any case, while the second counts as soon as it is set, whatever it holds.
    const Row rows[] = {
        {"neither set", nullptr, nullptr, false},
        {"debug", "debug", nullptr, true},
        {"any case", "DeBuG", nullptr, true},
        {"another level", "info", nullptr, false},
        {"empty", "", nullptr, false},
        {"longer word", "debugging", nullptr, false},
        {"older switch, even empty", nullptr, "", true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(Log::debugRequested(row.corvaneLog, row.corvaneLogDebug), row.requested);
    }

    testing::LogCapture capture;
    EXPECT_TRUE(Log::isDebugEnabled());
    Log::window().debug("Full screen false");
    EXPECT_EQ(capture.messages(LogCategory::window), std::vector<std::string>{"Full screen false"});
}

TEST(ManualMainExecutor, RunsTasksInOrderWhenDrained) {
    testing::ManualMainExecutor executor;
    std::vector<int> order;
    executor.post([&] {
        order.push_back(1);
        executor.post([&] { order.push_back(3); });
    });
    std::thread poster([&] { executor.post([&] { order.push_back(2); }); });
    poster.join();
    EXPECT_TRUE(order.empty());
    EXPECT_EQ(executor.pendingCount(), 2u);
    // Two tasks were pending, yet three run: the first posts another while draining, and drain
    // goes on until the queue is empty. The new task lands behind the one from the poster thread,
    // which gives 1, 2, 3.
    EXPECT_EQ(executor.drain(), 3u);
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
}

} // namespace
} // namespace corvane
