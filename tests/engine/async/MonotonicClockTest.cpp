/*
 * Checks that MonotonicClock reads the system's boot-time clock and that its sleeps end at a
 * target on that same scale.
 */
#include "engine/async/MonotonicClock.h"

#include "tests/support/AsyncTest.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <ctime>

namespace corvane {
namespace {

using namespace std::chrono_literals;

TEST(MonotonicClock, ReadsTheBootTimeClockAndNeverGoesBack) {
    const MonotonicClock clock;
    timespec boot{};
    ::clock_gettime(CLOCK_BOOTTIME, &boot);
    const Instant first = clock.now();
    // The margin covers the dropped nanoseconds and any delay between the two readings.
    EXPECT_NEAR(first.secondsSinceReferenceDate(), static_cast<double>(boot.tv_sec), 5.0);
    EXPECT_GE(clock.now(), first);
}

TEST(MonotonicClock, ASleepThatIsNotAheadReturnsAtOnce) {
    MonotonicClock clock;
    EXPECT_NO_THROW(testing::syncWait(clock.sleep(clock.now() - 3600)));
    // NaN compares as neither ahead nor behind, and must not sleep for ever.
    EXPECT_NO_THROW(testing::syncWait(clock.sleep(Instant(std::nan("")))));
}

// The real timer cannot be replaced by a manual clock; this sleep is kept short.
TEST(MonotonicClock, ASleepLastsUntilItsTargetOnItsOwnScale) {
    MonotonicClock clock;
    const auto started = std::chrono::steady_clock::now();
    const Instant target = clock.now() + 0.03;
    testing::syncWait(clock.sleep(target), makeStrand());
    // A little under the 30 ms asked for, as this is a different clock; the exact check is the
    // next one, on the sleeping clock itself.
    EXPECT_GE(std::chrono::steady_clock::now() - started, 25ms);
    EXPECT_GE(clock.now(), target);
}

} // namespace
} // namespace corvane
