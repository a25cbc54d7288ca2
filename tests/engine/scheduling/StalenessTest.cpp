/*
 * Checks three calculations on ages in seconds: when data counts as stale, when an underway item
 * counts as delayed, and how an age reads as text. No call depends on another.
 */
#include "engine/scheduling/Staleness.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace corvane {
namespace {

// The limit itself is still fresh: 2 * 300 = 600 passes and 600.5 is stale. With an interval of 0
// the limit is 0, so 0.1 is already stale.
TEST(Staleness, StaleBeyondTwiceTheExpectedInterval) {
    EXPECT_FALSE(Staleness::isStale(600, 300));
    EXPECT_TRUE(Staleness::isStale(600.5, 300));
    EXPECT_FALSE(Staleness::isStale(0, 0));
    EXPECT_TRUE(Staleness::isStale(0.1, 0));
}

TEST(Staleness, OnlyUnderwayItemsAreDelayed) {
    EXPECT_FALSE(Staleness::isDelayed(Activity::live(), 1800));
    EXPECT_TRUE(Staleness::isDelayed(Activity::live(), 1800.5));
    EXPECT_TRUE(Staleness::isDelayed(Activity::interrupted("Rain"), 1801));
    // 1e9 seconds is far past the 1800 limit, so a false result here can come only from the
    // activity.
    for (const Activity& other :
         {Activity::scheduled(Instant(0)), Activity::finished(Instant(0)), Activity::reference()}) {
        EXPECT_FALSE(Staleness::isDelayed(other, 1e9));
    }
}

TEST(Staleness, AgeDescriptions) {
    struct Row {
        double age;
        const char* text;
    };
    // Ages are cut to whole units, not rounded. The largest text is the int64_t maximum divided by
    // 86400.
    const Row rows[] = {
        {-5, "0s ago"},
        {0, "0s ago"},
        {0.9, "0s ago"},
        {59.9, "59s ago"},
        {60, "1m ago"},
        {3599, "59m ago"},
        {3600, "1h ago"},
        {86399, "23h ago"},
        {86400, "1d ago"},
        {2 * 86400, "2d ago"},
        {400 * 86400 + 5, "400d ago"},
        // Out of range or not a number: saturated, never undefined.
        {std::numeric_limits<double>::quiet_NaN(), "0s ago"},
        {-std::numeric_limits<double>::infinity(), "0s ago"},
        {std::numeric_limits<double>::infinity(), "106751991167300d ago"},
        {1e300, "106751991167300d ago"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.age);
        EXPECT_EQ(Staleness::ageDescription(row.age), row.text);
    }
}

} // namespace
} // namespace corvane
