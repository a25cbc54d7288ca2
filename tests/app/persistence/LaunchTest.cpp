#include "app/persistence/Launch.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace corvane {
namespace {

// A /proc/<pid>/stat line whose start time (field 22) is 1234 ticks; the name
// holds spaces and parentheses, as a program's name may.
const std::string stat = "4242 (my (odd) prog) S 1 4242 4242 0 -1 4194560 120 0 0 0 3 1 0 0 20 0 1 0 1234 "
                         "9000000 300 18446744073709551615 1 1 0 0 0 0 0 0 0 0 0 0 17 2 0 0 0 0 0";

TEST(LaunchTest, TheProcessAgeIsTheTimeSinceBootLessTheStartTime) {
    EXPECT_NEAR(Launch::elapsed(stat, 12.74, 100).value_or(-1), 0.4, 1e-9);
    EXPECT_NEAR(Launch::elapsed(stat, 1234, 1000).value_or(-1), 1234 - 1.234, 1e-9);
}

TEST(LaunchTest, ARecordThatDoesNotReadGivesNone) {
    struct Row {
        const char* name;
        std::string text;
        long ticks;
    };
    const Row rows[] = {
        {"empty", "", 100},
        {"no name", "4242 S 1 2 3", 100},
        {"too short", "4242 (prog) S 1 4242 4242", 100},
        {"not a number", "4242 (prog) S 1 4242 4242 0 -1 4194560 120 0 0 0 3 1 0 0 20 0 1 0 12x4 9", 100},
        {"started at 0", "4242 (prog) S 1 4242 4242 0 -1 4194560 120 0 0 0 3 1 0 0 20 0 1 0 0 9", 100},
        {"no tick rate", stat, 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(Launch::elapsed(row.text, 100, row.ticks), std::nullopt);
    }
}

TEST(LaunchTest, ThisProcessHasAnAgeThatGrowsWithTheClock) {
    const auto before = Launch::elapsed();
    ASSERT_TRUE(before);
    EXPECT_GE(*before, 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    const auto after = Launch::elapsed();
    ASSERT_TRUE(after);
    // At least the time slept; a busy machine may add any amount.
    EXPECT_GE(*after - *before, 0.19);
}

} // namespace
} // namespace corvane
