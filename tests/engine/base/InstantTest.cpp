/*
 * Pins down Instant, a point in time held as seconds from the start of 2001 in UTC, together with
 * the helpers that turn day numbers into calendar dates and back. The tests cover the offset to
 * Unix time, arithmetic at the extremes, and the writing and strict reading of ISO 8601 text. They
 * share no state and can run in any order.
 */
#include "engine/base/Instant.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace corvane {
namespace {

TEST(Instant, ConvertsToAndFromUnixTime) {
    // 2001-01-01 is day 11323 after the Unix epoch, and 11323 * 86400 = 978307200 seconds.
    EXPECT_EQ(Instant::fromUnix(978307200).secondsSinceReferenceDate(), 0);
    EXPECT_EQ(Instant(0).unixTime(), 978307200);
    EXPECT_EQ(Instant::fromUnix(0).secondsSinceReferenceDate(), -978307200);
}

TEST(Instant, ArithmeticSaturatesAndIgnoresNaN) {
    const Instant at(100);
    EXPECT_EQ(at + 20, Instant(120));
    EXPECT_EQ(at - 20, Instant(80));
    EXPECT_EQ(Instant(130) - at, 30);
    EXPECT_EQ(at + std::numeric_limits<double>::infinity(), Instant::distantFuture());
    // A finite step that is too large ends at the same limit as an infinite one, and the limit
    // itself absorbs further additions.
    EXPECT_EQ(at + 1e300, Instant::distantFuture());
    EXPECT_EQ(Instant::distantFuture() + 1, Instant::distantFuture());
    EXPECT_EQ(at - std::numeric_limits<double>::infinity(), Instant::distantPast());
    EXPECT_EQ(at + std::nan(""), at);
}

TEST(Instant, WritesISO8601) {
    EXPECT_EQ(Instant(0).iso8601(), "2001-01-01T00:00:00Z");
    EXPECT_EQ(Instant::fromUnix(1705549500).iso8601(), "2024-01-18T03:45:00Z");
    // A fraction is written with three digits, .25 as .250, and left out when the seconds are
    // whole.
    EXPECT_EQ(Instant::fromUnix(1705549500.25).iso8601(), "2024-01-18T03:45:00.250Z");
    EXPECT_EQ(Instant::fromUnix(-1).iso8601(), "1969-12-31T23:59:59Z");
}

TEST(Instant, ReadsISO8601) {
    struct Row {
        const char* text;
        std::optional<double> unix;
    };
    // The offsets +05:30, +0530 and -05 all lead to 03:45 UTC on the 18th: 09:15 less 5:30, and
    // 22:45 on the 17th plus 5 hours. The refused rows each break one rule, such as 29 February in
    // a common year, hour 24, a point without digits or text after the zone.
    const Row rows[] = {
        {"2024-01-18T03:45:00Z", 1705549500},        {"2024-01-18T09:15:00+05:30", 1705549500},
        {"2024-01-18T09:15:00+0530", 1705549500},    {"2024-01-17T22:45:00-05", 1705549500},
        {"2024-01-18T03:45:00.250Z", 1705549500.25}, {"2024-02-29T00:00:00Z", 1709164800},
        {"2023-02-29T00:00:00Z", std::nullopt},      {"2024-01-18T03:45:00", std::nullopt},
        {"2024-01-18 03:45:00Z", std::nullopt},      {"2024-1-18T03:45:00Z", std::nullopt},
        {"2024-01-18T24:00:00Z", std::nullopt},      {"2024-01-18T03:45:00.Z", std::nullopt},
        {"2024-01-18T03:45:00Zjunk", std::nullopt},  {"", std::nullopt},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text);
        const auto parsed = Instant::fromISO8601(row.text);
        ASSERT_EQ(parsed.has_value(), row.unix.has_value());
        if (parsed) {
            EXPECT_DOUBLE_EQ(parsed->unixTime(), *row.unix);
        }
    }
}

TEST(Instant, ISO8601Options) {
    EXPECT_FALSE(Instant::fromISO8601("2024-01-18T03:45:00.5Z", {.fractionalSeconds = false}));
    const auto local = Instant::fromISO8601("2024-01-18T03:45:00", {.requireZone = false});
    ASSERT_TRUE(local);
    // Text without a zone is read as UTC, giving the same value as the row that ends in Z.
    EXPECT_EQ(local->unixTime(), 1705549500);
}

TEST(Instant, CivilDaysRoundTrip) {
    // Days count from 1970-01-01 and may be negative. 19740 is 2024-01-18: 19740 * 86400 =
    // 1705536000, and 03:45 adds the 13500 seconds that make up 1705549500.
    for (int64_t days : {-719468LL, -1LL, 0LL, 11323LL, 19740LL, 2932896LL}) {
        const CivilDate date = civilFromDays(days);
        EXPECT_EQ(daysFromCivil(date.year, date.month, date.day), days);
    }
    EXPECT_EQ(civilFromDays(0), (CivilDate{1970, 1, 1}));
    EXPECT_EQ(civilFromDays(11323), (CivilDate{2001, 1, 1}));
}

} // namespace
} // namespace corvane
