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
    other.join();
    EXPECT_EQ(capture.messages(LogCategory::feed), std::vector<std::string>{"Fetched apify [live]"});
    EXPECT_EQ(capture.messages(LogCategory::app), std::vector<std::string>{"Launched"});
    EXPECT_TRUE(capture.contains("Snapshot"));
    EXPECT_EQ(capture.records().size(), 3u);
    EXPECT_EQ(Log::subsystem, "com.corvane.app");
    EXPECT_EQ(Log::categoryName(LogCategory::providers), "providers");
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
    EXPECT_EQ(executor.drain(), 3u);
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
}

} // namespace
} // namespace corvane
