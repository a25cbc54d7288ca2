/*
 * Tests the accounting that decides when a source may be asked again. record() charges a fetch to
 * a list of recent requests and to a count for the calendar day; earliestAllowed() and canSpend()
 * check a cost against the rolling windows and the day, and stretchedInterval() spreads what is
 * left of the day over the time to midnight. Times are passed in, and the calendar's zone decides
 * where a day begins.
 */
#include "engine/scheduling/QuotaBudget.h"

#include "tests/support/ProcessLocaleGuard.h"

#include <gtest/gtest.h>

namespace corvane {
namespace {

Calendar utcCalendar() {
    return Calendar(Locale::posix(), TimeZone::utc());
}

// The zone lookup is dereferenced unchecked, so the name must exist in the zone data.
Calendar calendarIn(const char* zone) {
    return Calendar(Locale::posix(), *TimeZone::named(zone));
}

// 2024-03-09 at the given time, UTC.
Instant at(unsigned hour, unsigned minute = 0, unsigned second = 0) {
    return utcCalendar().date(2024, 3, 9, hour, minute, second);
}

TEST(QuotaBudget, StartsFromTodaysSavedCountOnly) {
    struct Row {
        const char* name;
        std::optional<DailyUsage> saved;
        DailyUsage expected;
    };
    // The saved count is taken over when its stamp equals today's; an earlier or a later day both
    // start from 0. The list of recent requests starts empty even when a count is restored.
    const Row rows[] = {
        {"nothing saved", std::nullopt, {"2024-03-09", 0}},
        {"saved yesterday", DailyUsage{"2024-03-08", 57}, {"2024-03-09", 0}},
        {"saved today", DailyUsage{"2024-03-09", 57}, {"2024-03-09", 57}},
        {"saved on a later day", DailyUsage{"2024-03-10", 57}, {"2024-03-09", 0}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const QuotaBudget budget(RateLimit{.perDay = 100}, utcCalendar(), row.saved, at(10));
        EXPECT_EQ(budget.usage(), row.expected);
        EXPECT_TRUE(budget.recent().empty());
    }
}

TEST(QuotaBudget, AnUnlimitedBudgetNeverHoldsBack) {
    QuotaBudget budget(RateLimit::unlimited(), utcCalendar(), std::nullopt, at(10));
    for (int i = 0; i < 50; ++i)
        budget.record(3, at(10));
    EXPECT_EQ(budget.earliestAllowed(1000, at(10)), at(10));
    EXPECT_TRUE(budget.canSpend(1000, at(10)));
    // Without a daily limit there is no remaining number, which is different from 0. Requests are
    // still counted: 50 x 3 = 150.
    EXPECT_EQ(budget.remainingToday(at(10)), std::nullopt);
    EXPECT_EQ(budget.stretchedInterval(300, 1, at(10)), 300);
    EXPECT_TRUE(budget.windows().empty());
    EXPECT_EQ(budget.usage().count, 150);
}

TEST(QuotaBudget, AFullWindowWaitsForItsOldestRequestsToLeave) {
    QuotaBudget budget(RateLimit{.perMinute = 2}, utcCalendar(), std::nullopt, at(10));
    budget.record(1, at(10, 0, 0));
    budget.record(1, at(10, 0, 20));
    EXPECT_EQ(budget.earliestAllowed(1, at(10, 0, 30)), at(10, 1, 0));
    EXPECT_FALSE(budget.canSpend(1, at(10, 0, 30)));
    // At 10:01:00 the first request is exactly a minute old and no longer counts.
    EXPECT_TRUE(budget.canSpend(1, at(10, 1, 0)));
    // By 10:01:10 the first request has left, but a cost of 2 needs the whole window, so it waits
    // for the second: 10:00:20 + 60 s.
    EXPECT_EQ(budget.earliestAllowed(2, at(10, 1, 10)), at(10, 1, 20));
    // Three can never fit into a limit of two, however long the wait.
    EXPECT_EQ(budget.earliestAllowed(3, at(10, 1, 10)), Instant::distantFuture());
}

TEST(QuotaBudget, CountsEveryRequestOfACostlyFetch) {
    QuotaBudget budget(RateLimit{.perSecond = 8, .perHour = 10}, utcCalendar(), std::nullopt, at(10));
    budget.record(3, at(10, 0, 0));
    budget.record(4, at(10, 20, 0));
    // Stops the test here if an entry is absent, before the index below would run past the end.
    ASSERT_EQ(budget.recent().size(), 2u);
    EXPECT_EQ(budget.recent()[1], (QuotaBudget::Charge{at(10, 20, 0), 4}));
    // 7 in the hour: a fetch of 5 needs two of the 10:00 requests gone (10:00 + 1 h).
    EXPECT_EQ(budget.earliestAllowed(5, at(10, 30)), at(11, 0, 0));
    // A fetch of 7 needs the fourth request gone, one of the 10:20 fetch.
    EXPECT_EQ(budget.earliestAllowed(7, at(10, 30)), at(11, 20, 0));
    // 7 + 3 fills the hourly limit of 10 exactly, which is still allowed.
    EXPECT_EQ(budget.earliestAllowed(3, at(10, 30)), at(10, 30));
    // 9 would fit into an empty hour but exceeds the 8 per second, so one limit is enough to rule
    // it out.
    EXPECT_EQ(budget.earliestAllowed(9, at(10, 30)), Instant::distantFuture());
    EXPECT_EQ(budget.windows(), (std::vector<QuotaBudget::Window>{{1, 8}, {3600, 10}}));
}

TEST(QuotaBudget, LimitsThatCanNeverFitWaitForever) {
    const QuotaBudget window(RateLimit{.perSecond = 1}, utcCalendar(), std::nullopt, at(10));
    EXPECT_EQ(window.earliestAllowed(2, at(10)), Instant::distantFuture());
    const QuotaBudget day(RateLimit{.perDay = 2}, utcCalendar(), std::nullopt, at(10));
    // Even a fresh day holds only 2, so the answer is not the next midnight.
    EXPECT_EQ(day.earliestAllowed(3, at(10)), Instant::distantFuture());
}

TEST(QuotaBudget, AUsedUpDayWaitsForMidnight) {
    QuotaBudget budget(RateLimit{.perDay = 100}, utcCalendar(), DailyUsage{"2024-03-09", 100}, at(10));
    const Instant midnight = utcCalendar().date(2024, 3, 10);
    EXPECT_EQ(budget.earliestAllowed(1, at(10)), midnight);
    EXPECT_EQ(budget.remainingToday(at(10)), 0);
    // Tomorrow the old count no longer counts.
    EXPECT_EQ(budget.remainingToday(midnight), 100);
    EXPECT_TRUE(budget.canSpend(1, midnight));

    // A window that still holds the fetch after midnight wins.
    QuotaBudget both(RateLimit{.perHour = 1, .perDay = 1}, utcCalendar(), std::nullopt, at(23, 30));
    both.record(1, at(23, 30));
    // The day would allow it at 00:00, but the 23:30 request fills the hourly window until 00:30;
    // the later of the two times applies.
    EXPECT_EQ(both.earliestAllowed(1, at(23, 40)), at(23, 30) + 3600);
}

TEST(QuotaBudget, ChargingPrunesHourOldRequestsAndRestartsTheDay) {
    QuotaBudget budget(RateLimit{.perHour = 10, .perDay = 100}, utcCalendar(), DailyUsage{"2024-03-09", 40},
                       at(22));
    budget.record(1, at(22, 0, 0));
    budget.record(2, at(22, 30, 0));
    budget.record(1, at(23, 0, 0)); // the 22:00 request is exactly an hour old
    EXPECT_EQ(budget.recent(), (std::vector<QuotaBudget::Charge>{{at(22, 30, 0), 2}, {at(23, 0, 0), 1}}));
    // 40 + 1 + 2 + 1 = 44: pruning shortens the recent list but does not lower the day's count.
    EXPECT_EQ(budget.usage(), (DailyUsage{"2024-03-09", 44}));

    const Instant tomorrow = utcCalendar().date(2024, 3, 10, 0, 10);
    budget.record(3, tomorrow);
    // The first charge of a new day replaces the old count of 44 instead of adding to it.
    EXPECT_EQ(budget.usage(), (DailyUsage{"2024-03-10", 3}));
    EXPECT_EQ(budget.remainingToday(tomorrow), 97);
}

TEST(QuotaBudget, NegativeAndHugeCostsStayBounded) {
    QuotaBudget budget(RateLimit::unlimited(), utcCalendar(), std::nullopt, at(10));
    // A negative cost neither lowers the count nor leaves an entry.
    budget.record(-5, at(10));
    EXPECT_EQ(budget.usage().count, 0);
    EXPECT_TRUE(budget.recent().empty());
    budget.record(INT64_MAX, at(10));
    budget.record(INT64_MAX, at(10));
    // The sum stops at the largest value, where plain signed addition would overflow.
    EXPECT_EQ(budget.usage().count, INT64_MAX);
    EXPECT_EQ(budget.recent().size(), 1u);
}

TEST(QuotaBudget, StretchesTheLiveIntervalOverTheRequestsLeft) {
    const Instant now = at(14); // ten hours before midnight
    const double toMidnight = 10 * 3600;
    struct Row {
        const char* name;
        int64_t usedToday;
        int64_t cost;
        double interval;
        double expected;
    };
    // Four requests are held back, the rest is divided by the cost and rounded down to whole
    // fetches. With 896 used, 104 - 4 = 100 fetches over 36000 s give 360 s. With 994 used at cost
    // 3, 2 / 3 gives no fetch, so the wait lasts until midnight. The result is never shorter than
    // the interval passed in.
    const Row rows[] = {
        {"104 left spread over 100 fetches", 896, 1, 60, toMidnight / 100},
        {"5 left: one fetch", 995, 1, 60, toMidnight},
        {"4 left: wait for the new day", 996, 1, 60, toMidnight},
        {"nothing left", 1000, 1, 60, toMidnight},
        {"over the limit", 1200, 1, 60, toMidnight},
        {"6 left at cost 3: less than one fetch", 994, 3, 60, toMidnight},
        {"a cost of 0 divides by 1", 896, 0, 60, toMidnight / 100},
        {"a longer interval stays", 0, 1, 3600, 3600},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const QuotaBudget budget(RateLimit{.perDay = 1000}, utcCalendar(),
                                 DailyUsage{"2024-03-09", row.usedToday}, now);
        EXPECT_DOUBLE_EQ(budget.stretchedInterval(row.interval, row.cost, now), row.expected);
    }
}

TEST(QuotaBudget, DayStampsFollowTheCalendarsZone) {
    // A German process locale is set to show that the stamps do not follow it.
    const testing::ProcessLocaleGuard german("de_DE.UTF-8");
    const Instant evening = Instant::fromUnix(1710014400); // 2024-03-09T20:00:00Z
    EXPECT_EQ(DailyUsage::dayStamp(evening, utcCalendar()), "2024-03-09");
    // 20:00Z is already 01:30 on the next day in Kolkata, but noon of the same day in Los Angeles.
    EXPECT_EQ(DailyUsage::dayStamp(evening, calendarIn("Asia/Kolkata")), "2024-03-10");
    EXPECT_EQ(DailyUsage::dayStamp(evening, calendarIn("America/Los_Angeles")), "2024-03-09");
    EXPECT_EQ(DailyUsage::dayStamp(Instant(0), utcCalendar()), "2001-01-01");
    // The year is padded to four digits.
    EXPECT_EQ(DailyUsage::dayStamp(utcCalendar().date(812, 7, 4), utcCalendar()), "0812-07-04");
}

TEST(QuotaBudget, NextMidnightInTheCalendarsZone) {
    const QuotaBudget utc(RateLimit::unlimited(), utcCalendar(), std::nullopt, at(10));
    EXPECT_EQ(utc.nextMidnight(at(10)), utcCalendar().date(2024, 3, 10));
    // Strictly after: at midnight itself the next one is a day later.
    EXPECT_EQ(utc.nextMidnight(utcCalendar().date(2024, 3, 10)), utcCalendar().date(2024, 3, 11));

    // Havana skipped midnight on 2023-03-12: 00:00 became 01:00, at 05:00Z...
    const QuotaBudget havana(RateLimit::unlimited(), calendarIn("America/Havana"), std::nullopt, at(10));
    EXPECT_EQ(havana.nextMidnight(Instant::fromUnix(1678564800)), // 2023-03-11T20:00Z
              Instant::fromUnix(1678597200));                     // 2023-03-12T05:00Z, 01:00 local
    // ...and had it twice on 2023-11-05, at 04:00Z and, after falling back at 01:00, at 05:00Z.
    EXPECT_EQ(havana.nextMidnight(Instant::fromUnix(1699153200)), // 03:00Z, 23:00 the day before
              Instant::fromUnix(1699156800));                     // 04:00Z, the first occurrence
    // Once the first occurrence has passed, that day's midnight is over.
    EXPECT_EQ(havana.nextMidnight(Instant::fromUnix(1699158600)), // 04:30Z, 00:30 local
              Instant::fromUnix(1699246800));                     // 2023-11-06T05:00Z
    // São Paulo fell back at midnight on 2019-02-17, repeating the hour before it.
    const QuotaBudget saoPaulo(RateLimit::unlimited(), calendarIn("America/Sao_Paulo"), std::nullopt, at(10));
    EXPECT_EQ(saoPaulo.nextMidnight(Instant::fromUnix(1550370600)), // 02:30Z, 23:30 for the second time
              Instant::fromUnix(1550372400));                       // 03:00Z
}

TEST(DailyUsage, JSONNeedsBothKeys) {
    EXPECT_EQ(encodeJson(DailyUsage{"2024-03-09", 57}), R"({"day":"2024-03-09","count":57})");
    // Keys are written in a fixed order but read in any order.
    EXPECT_EQ(decodeJson<DailyUsage>(R"({"count":3,"day":"2024-03-10"})"), (DailyUsage{"2024-03-10", 3}));
    // A missing key and a wrong type are both refused, and a fractional count is not rounded.
    for (const char* bad : {R"({"day":"2024-03-10"})", R"({"count":3})", R"({"day":5,"count":3})",
                            R"({"day":"2024-03-10","count":"3"})", R"({"day":"2024-03-10","count":1.5})"}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(decodeJson<DailyUsage>(bad), DecodeError);
    }
}

} // namespace
} // namespace corvane
