/*
 * Checks the texts shared by the sports: status words, match labels, the texts of upcoming and
 * scoreless events, countdowns and start times. Most cases are tables of named rows, traced so
 * that a failure says which row it came from. Time-based cases build their instants from a
 * calendar or from Unix seconds and pass the current moment in through the format context or as an
 * argument, so no result depends on the clock. Locale and zone likewise come from the context, and
 * one case sets a different process zone to prove it.
 */
#include "sports/format/SportFormatter.h"
#include "sports/format/Countdown.h"
#include "sports/format/StartTime.h"

#include "tests/sports/format/TextFixtures.h"

namespace corvane {
namespace {

using testing::makeEvent;
using testing::P;
using testing::S;

class SportText : public testing::ProcessLocaleTest {};
CORVANE_TEXT_TEST_LOCALES(SportText);

// An unknown zone name falls back to UTC. On a machine without the zone data a case therefore
// fails on its expected text and not here.
TimeZone zone(const char* name) {
    return TimeZone::named(name).value_or(TimeZone::utc());
}

TEST_P(SportText, StatusWord) {
    SportEvent event = makeEvent(Sport::football, {"ARS", "CHE"}, EventStatus::live());
    // Live and scheduled events have no status word, so the caller gets nullopt and not an empty
    // string.
    EXPECT_EQ(SportFormatter::statusText(event), std::nullopt);
    event.status = EventStatus::scheduled(Instant(0));
    EXPECT_EQ(SportFormatter::statusText(event), std::nullopt);
    event.status = EventStatus::break_("Half-time");
    EXPECT_EQ(SportFormatter::statusText(event), "Half-time");
    event.status = EventStatus::finished();
    EXPECT_EQ(SportFormatter::statusText(event), "Result");
    // The headline set here stays on the event for the checks that follow. It replaces "Result"
    // once finished, but an abandoned event ignores it and shows its reason, or "Abandoned"
    // without one.
    event.headline = "Arsenal win";
    EXPECT_EQ(SportFormatter::statusText(event), "Arsenal win");
    event.status = EventStatus::abandoned();
    EXPECT_EQ(SportFormatter::statusText(event), "Abandoned");
    event.status = EventStatus::abandoned("Waterlogged pitch");
    EXPECT_EQ(SportFormatter::statusText(event), "Waterlogged pitch");
}

TEST_P(SportText, MatchLabel) {
    const auto f1 = [](EventStatus status, std::optional<std::string> stage,
                       std::optional<std::string> code) {
        SportEvent event = makeEvent(Sport::f1, {}, std::move(status));
        event.competition = "Monaco Grand Prix";
        event.competitionCode = std::move(code);
        event.stage = std::move(stage);
        return event;
    };
    // A label of the form "A v B" needs two participants. With a single one the label falls back
    // to the competition code, and to the competition name when there is no code.
    SportEvent lone = makeEvent(Sport::football, {"ARS"}, EventStatus::live());
    lone.competitionCode = "PL";
    SportEvent three = makeEvent(Sport::tennis, {"SIN", "ALC", "DJO"}, EventStatus::live());
    const Instant start(800000000);

    struct Row {
        const char* name;
        SportEvent event;
        const char* label;
    };
    // For a race the stage appears in the label while the event is scheduled, and then only if it
    // is something other than "Race". The same qualifying session loses the word as soon as it is
    // live.
    const Row rows[] = {
        {"two sides", makeEvent(Sport::football, {"ARS", "CHE"}, EventStatus::live()), "ARS v CHE"},
        {"third participant ignored", three, "SIN v ALC"},
        {"one participant, code", lone, "PL"},
        {"no participant, name", makeEvent(Sport::cricket, {}, EventStatus::live()), "Competition"},
        {"scheduled qualifying", f1(EventStatus::scheduled(start), "Qualifying", "MON"), "F1 MON Qualifying"},
        {"live qualifying", f1(EventStatus::live(), "Qualifying", "MON"), "F1 MON"},
        {"scheduled race", f1(EventStatus::scheduled(start), "Race", "MON"), "F1 MON"},
        {"scheduled, no stage", f1(EventStatus::scheduled(start), std::nullopt, "MON"), "F1 MON"},
        {"no competition code", f1(EventStatus::finished(), std::nullopt, std::nullopt),
         "F1 Monaco Grand Prix"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(SportFormatter::matchLabel(row.event), row.label);
    }
}

TEST_P(SportText, UpcomingAndScoreless) {
    const Calendar london(Locale("en_GB"), zone("Europe/London"));
    const Instant now = london.date(2024, 1, 18, 9, 15);
    const FormatContext context(now, Locale("en_GB"), zone("Europe/London"));
    // The event's own status says 11:15 and it already carries a score. The text below shows
    // neither: the start time comes from the argument, 14:05, and a score before the start is left
    // out.
    const SportEvent event = makeEvent(Sport::cricket, {"IND", "AUS"}, EventStatus::scheduled(now + 7200),
                                       Score::cricket({.innings = {{.team = "IND", .runs = 4}}}));

    const ItemText later = SportFormatter::upcoming(event, london.date(2024, 1, 18, 14, 5), context);
    EXPECT_EQ(later.line, (TextLine{P("IND v AUS"), S(" \u00B7 starts 14:05")}));
    EXPECT_EQ(later.label, "IND v AUS");
    EXPECT_EQ(later.value, "14:05");
    EXPECT_TRUE(later.details.empty());

    // A start equal to the current moment already counts as under way, so the boundary belongs to
    // the running side.
    for (Instant start : {now, now - 60}) {
        const ItemText running = SportFormatter::upcoming(event, start, context);
        EXPECT_EQ(running.line, (TextLine{P("IND v AUS"), S(" \u00B7 under way")}));
        EXPECT_EQ(running.value, SportEvent::underWayText);
    }

    SportEvent live = makeEvent(Sport::football, {"ARS", "CHE"}, EventStatus::live());
    EXPECT_EQ(SportFormatter::scoreless(live).line, (TextLine{P("ARS v CHE"), S(" \u00B7 Live")}));
    EXPECT_EQ(SportFormatter::scoreless(live).value, "Live");
    // A headline replaces the plain "Live" here, although a live event has no status word of its
    // own.
    live.headline = "Kick-off delayed";
    EXPECT_EQ(SportFormatter::scoreless(live).value, "Kick-off delayed");
    SportEvent finished = makeEvent(Sport::football, {"ARS", "CHE"}, EventStatus::finished());
    EXPECT_EQ(SportFormatter::scoreless(finished).line, (TextLine{P("ARS v CHE"), S(" \u00B7 Result")}));
    EXPECT_EQ(SportFormatter::scoreless(finished).label, "ARS v CHE");
    EXPECT_TRUE(SportFormatter::scoreless(finished).details.empty());
}

TEST_P(SportText, Countdown) {
    struct Row {
        double seconds;
        const char* text;
    };
    // Minutes round up while hours and days round down. 61 seconds give 2 minutes and 3599 give
    // 60, so a start still ahead never reads "in 0m". 86399 seconds are just short of 24 hours and
    // give 23, and 47 hours 59 minutes still give one day.
    const Row rows[] = {
        {-5, "now"},
        {0, "now"},
        {0.5, "in 1m"},
        {1, "in 1m"},
        {60, "in 1m"},
        {61, "in 2m"},
        {59 * 60 + 1, "in 60m"},
        {3599, "in 60m"},
        {3600, "in 1h"},
        {86399, "in 23h"},
        {86400, "in 1d"},
        {47 * 3600 + 59 * 60, "in 1d"},
        {10 * 86400 + 5, "in 10d"},
    };
    const Instant from(700000000);
    for (const auto& row : rows) {
        SCOPED_TRACE(row.seconds);
        EXPECT_EQ(Countdown::text(from, from + row.seconds), row.text);
    }
    // Instants far apart or not numbers still give a text.
    EXPECT_EQ(Countdown::text(Instant::distantPast(), Instant::distantFuture()), "in 1460972d");
    // Only the prefix is compared, which leaves open what number is printed for such a distance.
    // The NaN below has no distance at all and reads as "now".
    EXPECT_EQ(Countdown::text(from, Instant(1e300)).substr(0, 3), "in ");
    EXPECT_EQ(Countdown::text(from, Instant(std::nan(""))), "now");
}

TEST_P(SportText, StartTimeByDays) {
    const TimeZone london = zone("Europe/London");
    const Calendar calendar(Locale("en_GB"), london);
    const FormatContext context(calendar.date(2024, 1, 18, 9, 15), Locale("en_GB"), london); // a Thursday
    struct Row {
        const char* name;
        Instant start;
        const char* text;
    };
    // The wording follows calendar days in the zone, not elapsed hours: 00:30 is only 15 hours 15
    // minutes ahead of 09:15 but is already "tomorrow". Days two to six show the weekday. From day
    // seven the date is used, because that day is a Thursday again and the weekday alone would be
    // ambiguous. Past starts show just the time, even yesterday's.
    const Row rows[] = {
        {"later today", calendar.date(2024, 1, 18, 23, 30), "23:30"},
        {"earlier today", calendar.date(2024, 1, 18, 7, 0), "07:00"},
        {"yesterday", calendar.date(2024, 1, 17, 20, 0), "20:00"},
        {"just after midnight", calendar.date(2024, 1, 19, 0, 30), "tomorrow 00:30"},
        {"in two days", calendar.date(2024, 1, 20, 15, 0), "Sat 15:00"},
        {"in three days", calendar.date(2024, 1, 21, 14, 5), "Sun 14:05"},
        {"in six days", calendar.date(2024, 1, 24, 23, 59), "Wed 23:59"},
        {"in exactly seven days", calendar.date(2024, 1, 25, 9, 15), "25 Jan"},
        {"next month", calendar.date(2024, 2, 3, 12, 0), "3 Feb"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(StartTime::text(row.start, context), row.text);
    }
}

TEST_P(SportText, StartTimeFollowsTheContextLocaleAndZone) {
    // The process zone is set to one that no context here uses. In Los Angeles the start below
    // falls at 15:00, so a formatter that read the process zone would miss both expected times.
    setenv("TZ", "America/Los_Angeles", 1);
    const Instant now = Instant::fromUnix(1705549500); // 2024-01-18 03:45 UTC, 09:15 in Kolkata
    const TimeZone kolkata = zone("Asia/Kolkata");
    // 23:00 UTC is 04:30 the next morning in Kolkata, though still the same day in UTC.
    const Instant start = Instant::fromUnix(1705618800);
    const FormatContext indian(now, Locale("en_GB"), kolkata);
    EXPECT_EQ(StartTime::text(start, indian), "tomorrow 04:30");
    const FormatContext utc(now, Locale("en_GB"), TimeZone::utc());
    EXPECT_EQ(StartTime::text(start, utc), "23:00");

    const FormatContext german(now, Locale("de_DE"), kolkata);
    // Two days after Thursday 09:15 in Kolkata is Saturday, shortened the German way. Past a week
    // the order of day and month follows the locale too.
    EXPECT_EQ(StartTime::text(now + 2 * 86400, german), "Sa 09:15");
    EXPECT_EQ(StartTime::text(now + 8 * 86400, german), "26. Jan.");
    // In New York the current moment is still 22:45 on 17 January. Eight days later is therefore
    // the 25th, one day before the date shown for Kolkata.
    const FormatContext american(now, Locale("en_US"), zone("America/New_York"));
    EXPECT_EQ(StartTime::text(now + 8 * 86400, american), "Jan 25");
    // The environment belongs to the whole process, so the variable must be gone before later
    // tests run. The EXPECT checks above do not end the test, so a failed one still reaches this
    // line.
    unsetenv("TZ");
}

TEST_P(SportText, StartTimeOfAnOutOfRangeInstantIsStillAText) {
    const FormatContext context(Instant(700000000), Locale("en_GB"), zone("Asia/Kolkata"));
    // The wording is left open for instants no calendar can place; what counts is that some text
    // comes back.
    EXPECT_FALSE(StartTime::text(Instant(1e300), context).empty());
    EXPECT_FALSE(StartTime::text(Instant(-1e300), context).empty());
    EXPECT_FALSE(StartTime::text(Instant(std::nan("")), context).empty());
}

} // namespace
} // namespace corvane
