/*
 * These tests pin when the Indian market counts as closed, pre-open or open, and when it next
 * changes. Times are built as Kolkata wall-clock times in January 2024 and passed to the calendar
 * as absolute instants, so the conversion back to local time is tested along with the hours.
 * `state` answers for one instant, while `nextChange` takes the current state from its caller and
 * looks for the coming pre-open or opening, skipping weekends.
 */
#include "markets/MarketCalendar.h"

#include "engine/base/Calendar.h"

#include <gtest/gtest.h>

namespace corvane {
namespace {

// 2024-01-19 is a Friday; the weekend is the 20th and 21st.
Instant kolkata(unsigned day, unsigned hour, unsigned minute, unsigned second = 0) {
    // Built on the first call and shared by the later ones. The zone is dereferenced unchecked, so
    // the time zone data must know this name.
    static const Calendar calendar(Locale::posix(), *TimeZone::named("Asia/Kolkata"));
    return calendar.date(2024, 1, day, hour, minute, second);
}

TEST(MarketCalendar, IndiaKeepsNSEHoursInKolkata) {
    const MarketCalendar india = MarketCalendar::india();
    EXPECT_EQ(india.timeZone.identifier(), "Asia/Kolkata");
    // Minutes after local midnight: 540 is 9 × 60, or 09:00, 555 is 09:15 and 930 is 15:30.
    EXPECT_EQ(india.preOpen, 540);
    EXPECT_EQ(india.open, 555);
    EXPECT_EQ(india.close, 930);
    EXPECT_EQ(india, MarketCalendar::india());
    MarketCalendar other = india;
    other.close = 931;
    EXPECT_NE(other, india);
    // Resetting first leaves the time zone as the only difference, so each comparison tests one
    // field.
    other = india;
    other.timeZone = TimeZone::utc();
    EXPECT_NE(other, india);
}

TEST(MarketCalendar, StateThroughTheTradingDayAndTheWeekend) {
    struct Row {
        const char* name;
        Instant at;
        MarketState expected;
    };
    // Each period includes its first second and excludes its end: 09:15:00 is already open and
    // 15:30:00 already closed. The last row is the final open second, as 09:59:59 UTC is 15:29:59
    // in Kolkata.
    const Row rows[] = {
        {"Monday 08:59", kolkata(22, 8, 59), MarketState::closed},
        {"Monday 08:59:59", kolkata(22, 8, 59, 59), MarketState::closed},
        {"Monday 09:00", kolkata(22, 9, 0), MarketState::preOpen},
        {"Monday 09:14:59", kolkata(22, 9, 14, 59), MarketState::preOpen},
        {"Monday 09:15", kolkata(22, 9, 15), MarketState::open},
        {"Monday 15:29", kolkata(22, 15, 29), MarketState::open},
        {"Monday 15:29:59", kolkata(22, 15, 29, 59), MarketState::open},
        {"Monday 15:30", kolkata(22, 15, 30), MarketState::closed},
        {"Monday 23:59:59", kolkata(22, 23, 59, 59), MarketState::closed},
        {"Friday 12:00", kolkata(19, 12, 0), MarketState::open},
        {"Saturday 10:00", kolkata(20, 10, 0), MarketState::closed},
        {"Sunday 10:00", kolkata(21, 10, 0), MarketState::closed},
        {"Sunday 09:05", kolkata(21, 9, 5), MarketState::closed},
        // The exchange's own clock decides, not UTC's: 03:30Z is 09:00 in Kolkata,
        // and 18:30Z on a Friday is already Saturday there.
        {"03:30 UTC on a Monday", *Instant::fromISO8601("2024-01-22T03:30:00Z"), MarketState::preOpen},
        {"Friday 18:30 UTC", *Instant::fromISO8601("2024-01-19T18:30:00Z"), MarketState::closed},
        {"Friday 09:59:59 UTC", *Instant::fromISO8601("2024-01-19T09:59:59Z"), MarketState::open},
    };
    const MarketCalendar india = MarketCalendar::india();
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(india.state(row.at), row.expected);
    }
}

TEST(MarketCalendar, NextChangeIsTheComingPreOpenOrOpening) {
    struct Row {
        const char* name;
        MarketState from;
        Instant after;
        std::optional<Instant> expected;
    };
    // The result follows the state passed in, even where the time says otherwise. A pre-open
    // market at 09:20 on Friday has missed that day's 09:15 and gets Monday's. The result must
    // also lie strictly after the given instant, so 09:00 sharp leads to the next day's 09:00. An
    // open market has no next change here, whatever the day.
    const Row rows[] = {
        {"closed Friday 16:00 -> Monday pre-open", MarketState::closed, kolkata(19, 16, 0),
         kolkata(22, 9, 0)},
        {"closed Saturday -> Monday pre-open", MarketState::closed, kolkata(20, 10, 0), kolkata(22, 9, 0)},
        {"closed Monday 08:00 -> the same morning", MarketState::closed, kolkata(22, 8, 0),
         kolkata(22, 9, 0)},
        {"closed at exactly 09:00 -> the next day", MarketState::closed, kolkata(22, 9, 0),
         kolkata(23, 9, 0)},
        {"closed Tuesday evening -> Wednesday", MarketState::closed, kolkata(23, 20, 0), kolkata(24, 9, 0)},
        {"pre-open 09:05 -> 09:15", MarketState::preOpen, kolkata(22, 9, 5), kolkata(22, 9, 15)},
        {"pre-open Friday 09:05 -> 09:15", MarketState::preOpen, kolkata(19, 9, 5), kolkata(19, 9, 15)},
        {"pre-open after the opening -> next day", MarketState::preOpen, kolkata(19, 9, 20),
         kolkata(22, 9, 15)},
        {"open -> nothing", MarketState::open, kolkata(22, 10, 0), std::nullopt},
        {"open on a weekend -> nothing", MarketState::open, kolkata(20, 10, 0), std::nullopt},
    };
    const MarketCalendar india = MarketCalendar::india();
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const auto next = india.nextChange(row.from, row.after);
        // Stops the row before either side is dereferenced when only one of them holds a value.
        ASSERT_EQ(next.has_value(), row.expected.has_value());
        if (next) {
            EXPECT_EQ(next->iso8601(), row.expected->iso8601());
        }
    }
}

TEST(MarketCalendar, NextChangeEndsEvenAtTheEdgeOfTime) {
    // Near the distant future the calendar cannot step into another day; the
    // search gives up after its days instead of looping.
    const MarketCalendar india = MarketCalendar::india();
    const Instant edge = Instant::distantFuture() - 3600;
    const auto next = india.nextChange(MarketState::closed, edge);
    // Only a result later than `edge` is required; its exact value is left open.
    ASSERT_TRUE(next.has_value());
    EXPECT_GT(*next, edge);
}

} // namespace
} // namespace corvane
