/*
 * Checks that calendar arithmetic and date text follow the zone and locale handed to them, not
 * those of the process. Two tests set the process's zone or locale to something different, so code
 * that fell back on it would give visibly wrong results. The others cover days on which the clocks
 * change, extreme instants, weekdays and zone offsets.
 */
#include "engine/items/FormatContext.h"
#include "engine/base/DateText.h"

#include "tests/support/ProcessLocaleGuard.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

namespace corvane {
namespace {

// An unknown name fails the test but still returns UTC, so the caller goes on with a usable zone
// instead of reading an empty optional.
TimeZone zone(const char* name) {
    auto found = TimeZone::named(name);
    EXPECT_TRUE(found) << name;
    return found.value_or(TimeZone::utc());
}

TEST(FormatContext, CalendarCarriesTheContextZoneNotTheMachines) {
    // In Los Angeles the instant below is 19:45 on 17 January, so using the process's zone would
    // even give the wrong day.
    setenv("TZ", "America/Los_Angeles", 1);
    const Instant now = Instant::fromUnix(1705549500); // 2024-01-18 09:15 in Kolkata
    const FormatContext context(now, Locale("en_IN"), zone("Asia/Kolkata"));
    EXPECT_EQ(context.calendar.timeZone().identifier(), "Asia/Kolkata");
    EXPECT_EQ(context.calendar.locale().identifier(), "en_IN");
    // Kolkata is 5:30 ahead of UTC, so its midnight falls at 18:30 UTC on the day before.
    EXPECT_EQ(context.calendar.startOfDay(now).iso8601(), "2024-01-17T18:30:00Z");
    const LocalDateTime local = context.calendar.components(now);
    EXPECT_EQ(local, (LocalDateTime{2024, 1, 18, 9, 15, 0, 5}));
    unsetenv("TZ");
}

TEST(Calendar, DaylightSavingDays) {
    const Calendar london(Locale("en_GB"), zone("Europe/London"));
    // Clocks went forward at 01:00 UTC on 2024-03-31: that day has 23 hours.
    const Instant spring = london.date(2024, 3, 31, 12);
    // Noon is already summer time, one hour ahead of UTC, while the midnight checked next still
    // equals UTC.
    EXPECT_EQ(spring.iso8601(), "2024-03-31T11:00:00Z");
    EXPECT_EQ(london.startOfDay(spring).iso8601(), "2024-03-31T00:00:00Z");
    EXPECT_EQ(london.date(2024, 4, 1) - london.startOfDay(spring), 23 * 3600);
    // A skipped wall time moves forward by the gap; a repeated one takes the earlier instant.
    EXPECT_EQ(london.date(2024, 3, 31, 1, 30).iso8601(), "2024-03-31T01:30:00Z");
    // 01:30 occurs at 00:30 UTC in summer time and again at 01:30 UTC.
    EXPECT_EQ(london.date(2024, 10, 27, 1, 30).iso8601(), "2024-10-27T00:30:00Z");
    // Two minutes apart, yet one day: midnights crossed are counted, not spans of 24 hours.
    EXPECT_EQ(london.daysBetween(london.date(2024, 3, 30, 23, 59), london.date(2024, 3, 31, 0, 1)), 1);

    // Midnight itself was skipped in Santiago on 2024-09-08.
    const Calendar santiago(Locale("es_CL"), zone("America/Santiago"));
    const Instant day = santiago.date(2024, 9, 8, 12);
    // The day starts at its first existing time, which is 01:00 here.
    EXPECT_EQ(santiago.components(santiago.startOfDay(day)).hour, 1u);
}

TEST(Calendar, AbsurdInstantsAreHeldAtTheDistantBounds) {
    const Calendar kolkata(Locale::posix(), zone("Asia/Kolkata"));
    EXPECT_EQ(kolkata.components(Instant(1e300)).year, 4001);
    EXPECT_LE(kolkata.components(Instant(-1e300)).year, 1);
    // A value that is not a number is treated as instant zero.
    EXPECT_EQ(kolkata.dayNumber(Instant(std::nan(""))), kolkata.dayNumber(Instant(0)));
}

TEST(Calendar, Weekdays) {
    const Calendar utc(Locale::posix(), TimeZone::utc());
    EXPECT_EQ(utc.components(utc.date(2024, 1, 14)).weekday, 1u);  // Sunday
    EXPECT_EQ(utc.components(utc.date(2024, 1, 20)).weekday, 7u);  // Saturday
    // Days before 1970 have to land in the range 1 to 7 too.
    EXPECT_EQ(utc.components(utc.date(1969, 12, 31)).weekday, 4u); // Wednesday
}

TEST(TimeZone, NamesAndOffsets) {
    EXPECT_FALSE(TimeZone::named("Mars/Olympus"));
    const Instant at = Instant::fromUnix(1705549500);
    EXPECT_EQ(zone("Asia/Kolkata").offsetSeconds(at), 19800);
    EXPECT_EQ(zone("America/New_York").offsetSeconds(at), -18000);
    EXPECT_EQ(TimeZone::fixed(19800).identifier(), "GMT+05:30");
    EXPECT_EQ(TimeZone::fixed(-3600).offsetSeconds(at), -3600);
    EXPECT_EQ(TimeZone::utc().offsetSeconds(at), 0);
}

TEST(DateText, LocaleAwareTimesInTheGivenZone) {
    testing::ProcessLocaleGuard german("de_DE.UTF-8");
    const Instant at = Instant::fromUnix(1705549500); // 03:45 UTC, a Thursday
    const TimeZone kolkata = zone("Asia/Kolkata");
    EXPECT_EQ(DateText::shortTime(at, Locale("de_DE"), kolkata), "09:15");
    const std::string american = DateText::shortTime(at, Locale("en_US"), zone("America/New_York"));
    // 03:45 UTC is 22:45 the evening before in New York. Searching for the parts leaves the
    // character between them open.
    EXPECT_NE(american.find("10:45"), std::string::npos) << american;
    EXPECT_NE(american.find("PM"), std::string::npos) << american;
    EXPECT_EQ(DateText::skeleton(at, "EEE", Locale("en_GB"), kolkata), "Thu");
    // A skeleton names the fields and the locale orders them; the pattern further down fixes the
    // order itself.
    EXPECT_EQ(DateText::skeleton(at, "dMMM", Locale("en_GB"), kolkata), "18 Jan");
    EXPECT_EQ(DateText::skeleton(at, "dMMM", Locale("en_US"), kolkata), "Jan 18");
    EXPECT_EQ(DateText::pattern(at, "EEE, dd MMM yyyy HH:mm:ss", Locale::posix(), TimeZone::utc()),
              "Thu, 18 Jan 2024 03:45:00");
}

} // namespace
} // namespace corvane
