/*
 * Checks how timetable, timing and result rows turn into sport events. The first half feeds
 * hand-built sessions to the stage, filter, upcoming and driver-code functions. The second merges
 * positions, intervals and laps into a Timing, then turns that, or a set of result rows, into a
 * live or finished event. Calls that depend on time get their now as an argument, so each outcome
 * follows from the rows and that instant alone. The last test runs recorded race data through the
 * same path, merging first, then the live order, then the classification, and compares the two
 * events.
 */
#include "sports/providers/openf1/OpenF1Mapper.h"

#include "tests/sports/providers/openf1/OpenF1Fixtures.h"
#include "tests/support/ProcessLocaleGuard.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace corvane {
namespace {

using testing::isoInstant;
using testing::openF1Session;
using Stage = OpenF1Mapper::Stage;

// Keeps the order of the events, so one vector comparison checks both which sessions were chosen
// and how they were sorted.
std::vector<std::string> ids(const std::vector<SportEvent>& events) {
    std::vector<std::string> out;
    for (const auto& event : events)
        out.push_back(event.id);
    return out;
}

// The counterpart of ids() for sessions: the order is kept, so a wrong sort fails a comparison
// just as a wrong filter does.
std::vector<int64_t> keys(const std::vector<OpenF1::Session>& sessions) {
    std::vector<int64_t> out;
    for (const auto& session : sessions)
        out.push_back(session.sessionKey);
    return out;
}

// The key and the two-hour slot are fixed, which leaves the name as the one input that can decide
// a stage or a headline.
OpenF1::Session named(std::string name) {
    return openF1Session(1, std::move(name), "2026-05-03T17:00:00Z", "2026-05-03T19:00:00Z");
}

// A sprint weekend at Miami (meeting 1284), then the first practice of the next
// meeting (1285).
struct Weekend {
    // The keys rise with the start times, from 11 to 15 and then 21, so an expected id such as
    // openf1:f1-13-sprint leads straight back to its row here. The end of this practice, 17:30 on
    // 1 May, is the edge that several rows of the timing table below probe.
    OpenF1::Session fp1 = openF1Session(11, "Practice 1", "2026-05-01T16:30:00Z", "2026-05-01T17:30:00Z");
    OpenF1::Session sprintQuali =
        openF1Session(12, "Sprint Qualifying", "2026-05-01T20:30:00Z", "2026-05-01T21:14:00Z");
    OpenF1::Session sprint = openF1Session(13, "Sprint", "2026-05-02T16:00:00Z", "2026-05-02T17:00:00Z");
    OpenF1::Session quali = openF1Session(14, "Qualifying", "2026-05-02T20:00:00Z", "2026-05-02T21:00:00Z");
    OpenF1::Session race = openF1Session(15, "Race", "2026-05-03T17:00:00Z", "2026-05-03T19:00:00Z");
    // This one passes its meeting key explicitly. Its meeting has no race in the list, which lets
    // the tests show that a race is looked up by meeting and not simply taken as the next race in
    // time.
    OpenF1::Session nextFP1 =
        openF1Session(21, "Practice 1", "2026-05-22T17:30:00Z", "2026-05-22T18:30:00Z", 1285);

    // In no particular order: the mapper sorts them itself.
    std::vector<OpenF1::Session> all() const { return {race, nextFP1, quali, fp1, sprint, sprintQuali}; }
};

// A name must match as a whole once letter case is ignored. A leading or trailing space, a number
// past 3 or a bare "Practice" gives no stage, and a session without a stage yields no event in the
// later tests.
TEST(OpenF1Mapper, StagesAreTheEightSessionNamesInAnyLetterCase) {
    testing::ProcessLocaleGuard turkish("tr_TR.UTF-8");
    struct Row {
        const char* name;
        std::optional<Stage> stage;
    };
    // Two session names share this stage, so the id of an event has the same ending whichever of
    // them the timetable uses. The last value of a Stage is true in the sprint and race rows and
    // false in the others.
    const Stage sprintQuali{"Sprint Quali", "sprint-quali", false};
    const Row rows[] = {
        {"Practice 1", Stage{"FP1", "fp1", false}},
        {"Practice 2", Stage{"FP2", "fp2", false}},
        {"practice 3", Stage{"FP3", "fp3", false}},
        {"QUALIFYING", Stage{"Quali", "quali", false}},
        {"Sprint Qualifying", sprintQuali},
        {"Sprint Shootout", sprintQuali},
        {"Sprint", Stage{"Sprint", "sprint", true}},
        {"Race", Stage{"Race", "race", true}},
        {"RACE", Stage{"Race", "race", true}},
        {"Race 2", std::nullopt},
        {" Race", std::nullopt},
        {"Race ", std::nullopt},
        {"Practice", std::nullopt},
        {"Practice 4", std::nullopt},
        {"Pre-Season Testing", std::nullopt},
        {"Day 1", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& row : rows) {
        // Adds the row's name to any failure below it; without this, a failing table test would
        // not tell which row broke.
        SCOPED_TRACE(row.name);
        EXPECT_EQ(OpenF1Mapper::stage(named(row.name)), row.stage);
    }
    // The session type plays no part.
    OpenF1::Session typed = named("Day 2");
    // Even the type "Race" must not rescue a session whose name is unknown; otherwise a test day
    // could turn up as a race.
    typed.sessionType = "Race";
    EXPECT_FALSE(OpenF1Mapper::stage(typed));
}

// Covers the filter and the sort that come before any choice of events: what is dropped here can
// be neither running, next nor a meeting's race.
TEST(OpenF1Mapper, UsableSessionsHaveAStageAreNotCancelledAndComeInStartOrder) {
    auto cancelledRace = openF1Session(1, "Race", "2026-05-03T17:00:00Z", "2026-05-03T19:00:00Z");
    cancelledRace.isCancelled = true;
    auto unflagged = openF1Session(2, "Qualifying", "2026-05-02T20:00:00Z", "2026-05-02T21:00:00Z");
    // The flag is optional, and a missing one counts as not cancelled, so key 2 has to survive.
    unflagged.isCancelled.reset();
    const auto testing = openF1Session(3, "Day 1", "2026-02-01T08:00:00Z", "2026-02-01T17:00:00Z");
    const auto sameStartA = openF1Session(4, "Practice 1", "2026-05-01T16:30:00Z", "2026-05-01T17:30:00Z");
    const auto sameStartB = openF1Session(5, "Practice 2", "2026-05-01T16:30:00Z", "2026-05-01T17:30:00Z");

    // Key 1 is dropped as cancelled and key 3 for want of a stage. Keys 5 and 4 both start at
    // 16:30 on 1 May and keep their input order; key 2 starts a day later and comes last.
    EXPECT_EQ(keys(OpenF1Mapper::usable({cancelledRace, unflagged, testing, sameStartB, sameStartA})),
              (std::vector<int64_t>{5, 4, 2}));
    // The same pair handed over the other way round comes out the other way round. The sort is
    // therefore stable and does not fall back on the session key for equal starts.
    EXPECT_EQ(keys(OpenF1Mapper::usable({sameStartA, sameStartB})), (std::vector<int64_t>{4, 5}));
    EXPECT_TRUE(OpenF1Mapper::usable({cancelledRace, testing}).empty());
}

// The list is made of the sessions under way, then the next one to start, then the race of that
// next session's meeting unless it is already there. The table walks one weekend through time and
// probes the edges of each part.
TEST(OpenF1Mapper, ComingAndRunningSessions) {
    const Weekend w;
    // An id joins the provider, the sport, the session key and the slug of the stage, so these
    // strings also pin down the format that identifies an event.
    const std::string fp1 = "openf1:f1-11-fp1";
    const std::string sq = "openf1:f1-12-sprint-quali";
    const std::string sprint = "openf1:f1-13-sprint";
    const std::string race = "openf1:f1-15-race";
    const std::string next = "openf1:f1-21-fp1";
    struct Row {
        const char* name;
        const char* now;
        // Keys whose result is in. Such a session is dropped even before its timetabled end, and
        // also when it is in the other set.
        std::set<int64_t> finished;
        // Keys to be treated as running after their end. The extension stops three hours after the
        // end, whatever the set says.
        std::set<int64_t> stillLive;
        std::vector<std::string> expected;
    };
    // Practice 1 ends at 17:30. If still live it is listed at 20:29:59, one second short of three
    // hours, and gone at 20:30:00. Sprint qualifying starts at that same second, so it becomes the
    // running session and the sprint moves up as the next one. A start therefore belongs to the
    // session and an end does not.
    const Row rows[] = {
        {"days before: the first practice and the race", "2026-04-28T00:00:00Z", {}, {}, {fp1, race}},
        {"a session starting now has started", "2026-05-01T16:30:00Z", {}, {}, {fp1, sq, race}},
        {"a finished session is not listed before its end", "2026-05-01T17:00:00Z", {11}, {}, {sq, race}},
        {"at its end a session has ended", "2026-05-01T17:30:00Z", {}, {}, {sq, race}},
        {"still live after its end", "2026-05-01T17:30:00Z", {}, {11}, {fp1, sq, race}},
        {"still live for just under 3 hours", "2026-05-01T20:29:59Z", {}, {11}, {fp1, sq, race}},
        {"not listed 3 hours after its end", "2026-05-01T20:30:00Z", {}, {11}, {sq, sprint, race}},
        {"finished wins over still live", "2026-05-01T17:45:00Z", {11}, {11}, {sq, race}},
        {"the sprint is next: its race follows", "2026-05-02T10:00:00Z", {}, {}, {sprint, race}},
        {"the race is next: listed once", "2026-05-03T10:00:00Z", {}, {}, {race}},
        {"the race runs and the next meeting has no race yet", "2026-05-03T18:00:00Z", {}, {}, {race, next}},
        {"after the weekend", "2026-05-04T10:00:00Z", {}, {15}, {next}},
        {"after every session", "2026-06-01T10:00:00Z", {}, {21}, {}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // The sessions go in unsorted, so the expected order also proves the sort. The empty
        // fourth argument is the map of meeting names, which has no influence on the ids.
        const auto events =
            OpenF1Mapper::upcoming(w.all(), row.finished, row.stillLive, {}, isoInstant(row.now));
        EXPECT_EQ(ids(events), row.expected);
    }
    EXPECT_TRUE(OpenF1Mapper::upcoming({}, {}, {}, {}, isoInstant("2026-05-01T00:00:00Z")).empty());
}

TEST(OpenF1Mapper, OnlyTheNextMeetingsRaceIsAdded) {
    // Not const, because the race is cancelled halfway through the test.
    Weekend w;
    // The next meeting's race is far off; Miami's race must not be taken for it.
    const auto nextRace = openF1Session(25, "Race", "2026-05-24T19:00:00Z", "2026-05-24T21:00:00Z", 1285);
    // On 10 May the first race is over and the next session is key 21 of meeting 1285, so the race
    // added must be key 25, from the same meeting.
    const auto events =
        OpenF1Mapper::upcoming({nextRace, w.nextFP1, w.race}, {}, {}, {}, isoInstant("2026-05-10T00:00:00Z"));
    EXPECT_EQ(ids(events), (std::vector<std::string>{"openf1:f1-21-fp1", "openf1:f1-25-race"}));

    // A cancelled race is no race.
    w.race.isCancelled = true;
    // The sprint is next at this time, but the race of its meeting has been filtered out. It
    // stands alone, and the race is not replaced by one from another meeting.
    EXPECT_EQ(ids(OpenF1Mapper::upcoming(w.all(), {}, {}, {}, isoInstant("2026-05-02T10:00:00Z"))),
              (std::vector<std::string>{"openf1:f1-13-sprint"}));
}

TEST(OpenF1Mapper, EveryEventCarriesTheSessionsIdentity) {
    const Weekend w;
    // An hour after the sprint has ended and two hours before qualifying starts. Nothing is
    // running, so the result is qualifying as the next session, followed by the race.
    const Instant now = isoInstant("2026-05-02T18:00:00Z");
    const auto events = OpenF1Mapper::upcoming(w.all(), {}, {}, {{1284, "Miami Grand Prix"}}, now);
    // An ASSERT, since the reads of events[0] and events[1] below would run past the end of a
    // shorter list.
    ASSERT_EQ(events.size(), 2u);
    // The event is compared as a whole, so a field filled in by mistake fails too. The scheduled
    // time is the session's own start, while updatedAt is the now that was passed in.
    const SportEvent expected{
        .id = "openf1:f1-14-quali",
        .sport = Sport::f1,
        .competition = "Miami Grand Prix",
        .competitionCode = "MIA",
        .stage = "Quali",
        .status = EventStatus::scheduled(w.quali.start.date),
        .participants = {},
        .score = Score::none(),
        .clock = std::nullopt,
        .headline = std::nullopt,
        .updatedAt = now,
        .source = "openf1",
        .matchURL = std::nullopt,
        .isStale = false,
    };
    EXPECT_EQ(events[0], expected);
    EXPECT_EQ(events[1].id, "openf1:f1-15-race");
    EXPECT_EQ(events[1].stage, "Race");

    struct Row {
        const char* name;
        OpenF1Mapper::MeetingNames names;
        std::optional<std::string> countryName;
        std::string competition;
    };
    // The name is looked up by the session's meeting key, 1284 here, so the entry under key 1 must
    // be ignored. Without an entry the country name is used with "Grand Prix" added, and without a
    // country the plain series name.
    const Row rows[] = {
        {"the meeting's name",
         {{1284, "Miami Grand Prix"}, {1, "Other"}},
         "United States",
         "Miami Grand Prix"},
        {"an empty meeting name is taken whole", {{1284, ""}}, "United States", ""},
        {"no meeting name: the country", {{1, "Other"}}, "United States", "United States Grand Prix"},
        {"neither", {}, std::nullopt, "Formula 1"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // A copy for each row, so that the country set for one row cannot leak into the next.
        auto race = w.race;
        race.countryName = row.countryName;
        const auto listed = OpenF1Mapper::upcoming({race}, {}, {}, row.names, now);
        ASSERT_EQ(listed.size(), 1u);
        EXPECT_EQ(listed[0].competition, row.competition);
    }
}

// The sources are tried in turn: the circuit, the country code and the country's name. The unknown
// circuit in the middle rows is what forces the later sources into use.
TEST(OpenF1Mapper, CodesComeFromTheCircuitTheCountryOrTheName) {
    struct Row {
        const char* name;
        std::optional<std::string> circuit;
        std::optional<std::string> countryCode;
        std::optional<std::string> countryName;
        const char* code;
    };
    // A country code is put in upper case, so "usa" gives USA. A country name is stripped of its
    // accents, cut to three letters and put in upper case, so "Österreich" gives OST. The last row
    // shows that a code can be shorter than three letters.
    const Row rows[] = {
        {"a known circuit", "Monte Carlo", "MON", "Monaco", "MON"},
        {"the country code", "Nowhere Ring", "usa", "United States", "USA"},
        {"the country's name", "Nowhere Ring", std::nullopt, "Österreich", "OST"},
        {"nothing known", std::nullopt, std::nullopt, std::nullopt, "F"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        auto race = openF1Session(1, "Race", "2026-05-03T17:00:00Z", "2026-05-03T19:00:00Z");
        // Assigning the empty optionals matters as well: it wipes the values the session helper
        // filled in, which would otherwise supply a code.
        race.circuitShortName = row.circuit;
        race.countryCode = row.countryCode;
        race.countryName = row.countryName;
        const auto listed = OpenF1Mapper::upcoming({race}, {}, {}, {}, isoInstant("2026-05-01T00:00:00Z"));
        ASSERT_EQ(listed.size(), 1u);
        EXPECT_EQ(listed[0].competitionCode, row.code);
    }
}

TEST(OpenF1Mapper, DriverCodes) {
    const auto driver = [](int64_t number, std::optional<std::string> acronym,
                           std::optional<std::string> last) {
        return OpenF1::Driver{
            .driverNumber = number, .nameAcronym = std::move(acronym), .lastName = std::move(last)};
    };
    // An acronym is put in upper case: "ver" gives VER. If it is missing or empty, the first three
    // letters of the last name serve, without accents: HUL for 27 and GAS for 10. Number 30 has
    // neither source and 31 has no letters in its last name, so both are absent from the map and
    // do not get an empty code.
    const auto codes = OpenF1Mapper::driverCodes({
        driver(1, "ver", "Verstappen"),
        driver(27, std::nullopt, "Hülkenberg"),
        driver(10, "", "Gasly"),
        driver(30, std::nullopt, std::nullopt),
        driver(31, std::nullopt, "99"),
        driver(44, "HAM", "Hamilton"),
        driver(44, "LEW", "Hamilton"),
        driver(81, "PIA", std::nullopt),
        driver(81, std::nullopt, std::nullopt),
    });
    // A later row replaces an earlier one, even with a row that has no code.
    EXPECT_EQ(codes, (OpenF1Mapper::DriverCodes{{1, "VER"}, {10, "GAS"}, {27, "HUL"}, {44, "LEW"}}));
    EXPECT_TRUE(OpenF1Mapper::driverCodes({}).empty());

    // The recorded list has to give a code for all 22 drivers. The two lookups use at(), which
    // throws if a number is missing and so cannot pass on a default value.
    const auto recorded = OpenF1Mapper::driverCodes(
        testing::openF1Rows<OpenF1::Driver>(testing::miamiData("drivers.json")).elements);
    EXPECT_EQ(recorded.size(), 22u);
    EXPECT_EQ(recorded.at(12), "ANT");
    EXPECT_EQ(recorded.at(1), "NOR");
}

// ---------------------------------------------------------------------------
// The live picture and the classification.

using Timing = OpenF1Mapper::Timing;
using Flexible = OpenF1::Flexible;

OpenF1::Position positionRow(int64_t driver, int64_t position, std::string_view date) {
    return OpenF1::Position{.date = {isoInstant(date)}, .driverNumber = driver, .position = position};
}

// An empty gap stands for a row in which the service gave none. The merge treats that as news and
// not as a missing row.
OpenF1::Interval intervalRow(int64_t driver, std::optional<Flexible> gap, std::string_view date) {
    return OpenF1::Interval{
        .date = {isoInstant(date)}, .driverNumber = driver, .gapToLeader = std::move(gap)};
}

// Just the lap number is filled in, because the tests of the merge look at nothing but the highest
// number reached.
std::vector<OpenF1::Lap> lapRows(std::initializer_list<int64_t> numbers) {
    std::vector<OpenF1::Lap> rows;
    for (int64_t number : numbers)
        rows.push_back(OpenF1::Lap{.lapNumber = number});
    return rows;
}

// An empty position marks a driver who was not classified. Laps and gap are optional too, since
// the gap is worked out from the laps when it is not given.
OpenF1::Result resultRow(std::optional<int64_t> position, int64_t driver, std::optional<int64_t> laps,
                         std::optional<Flexible> gap) {
    return OpenF1::Result{
        .position = position, .driverNumber = driver, .numberOfLaps = laps, .gapToLeader = std::move(gap)};
}

// Three instants ten minutes apart within the race. Tests use them out of order on purpose, to
// separate the newest row from the last one in a batch.
const std::string t0 = "2026-05-03T17:10:00Z";
const std::string t1 = "2026-05-03T17:20:00Z";
const std::string t2 = "2026-05-03T17:30:00Z";

// Within a batch the date decides, but between batches the order of the calls does. A caller must
// therefore apply batches in the order in which they arrived.
TEST(OpenF1Timing, PositionsTakeEachDriversNewestRow) {
    Timing timing{.sessionKey = 15};
    // Out of date order within the batch: the newer row wins.
    timing.apply(std::vector{positionRow(1, 3, t2), positionRow(1, 5, t1), positionRow(4, 1, t1)});
    // Driver 1 has place 5 at 17:20 and place 3 at 17:30, so 3 is kept although its row comes
    // first.
    EXPECT_EQ(timing.positions, (std::map<int64_t, int64_t>{{1, 3}, {4, 1}}));
    // The newest date is taken over all drivers and not for each one. It is the mark from which
    // newer positions can be asked for.
    EXPECT_EQ(timing.lastPosition, isoInstant(t2));

    // A later batch overrides whatever its dates, but never moves the newest date back.
    timing.apply(std::vector{positionRow(1, 4, t0)});
    EXPECT_EQ(timing.positions.at(1), 4);
    EXPECT_EQ(timing.lastPosition, isoInstant(t2));

    // Two rows with one date: the later in the batch.
    timing.apply(std::vector{positionRow(4, 2, t1), positionRow(4, 6, t1)});
    EXPECT_EQ(timing.positions.at(4), 6);

    // A copy of the whole state, so that the comparison after the empty batch covers each field
    // and not just the positions.
    const Timing untouched = timing;
    timing.apply(std::vector<OpenF1::Position>{});
    EXPECT_EQ(timing, untouched);
}

TEST(OpenF1Timing, GapsTakeEachDriversNewestRowAndAMissingGapClearsIt) {
    Timing timing{.sessionKey = 15};
    // Driver 1's newest row has no gap. The older 1.5 in the same batch must not step in for it,
    // so the driver has no entry at all.
    timing.apply(std::vector{intervalRow(1, std::nullopt, t2), intervalRow(1, Flexible::number(1.5), t1),
                             intervalRow(4, Flexible::text("+1 LAP"), t0)});
    EXPECT_EQ(timing.gaps, (std::map<int64_t, Flexible>{{4, Flexible::text("+1 LAP")}}));

    timing.apply(std::vector{intervalRow(1, Flexible::number(2.25), t2)});
    EXPECT_EQ(timing.gaps.at(1), Flexible::number(2.25));
    // The 2.25 stored just before is erased. Keeping it would show a gap that the service no
    // longer reports.
    timing.apply(std::vector{intervalRow(1, std::nullopt, t2)});
    EXPECT_FALSE(timing.gaps.contains(1));
}

// Laps arrive for many drivers in no useful order, so the merge keeps a maximum across rows and
// batches.
TEST(OpenF1Timing, TheLapOnlyGoesUp) {
    Timing timing{.sessionKey = 15};
    timing.apply(std::vector<OpenF1::Lap>{});
    // Without any row the lap stays unset, which is different from lap 0.
    EXPECT_FALSE(timing.lap);
    // 7 is neither the first nor the last number of the batch, so taking either end would fail.
    timing.apply(lapRows({3, 7, 5}));
    EXPECT_EQ(timing.lap, 7);
    timing.apply(lapRows({12}));
    timing.apply(lapRows({10, 11}));
    EXPECT_EQ(timing.lap, 12);
    timing.apply(lapRows({}));
    EXPECT_EQ(timing.lap, 12);
}

TEST(OpenF1Timing, GapForms) {
    struct Row {
        const char* name;
        std::optional<Flexible> gap;
        std::optional<int64_t> laps;
        std::optional<int64_t> winnerLaps;
        RaceGap expected;
    };
    // A number, the last non-null entry of a list and the leading digits of a text are all used
    // ahead of the lap counts. With no gap, or a list of nulls, the winner's laps minus the
    // driver's own count: 57 - 55 gives two laps down. A difference of zero or less gives unknown.
    // Text is read as laps, so "+3.2" means 3 laps and not seconds, and a run of digits too long
    // for 64 bits is unknown and does not wrap.
    const Row rows[] = {
        {"a number", Flexible::number(12.345), std::nullopt, std::nullopt, RaceGap::seconds(12.345)},
        {"a number beats the lap counts", Flexible::number(3), 50, 57, RaceGap::seconds(3)},
        {"a list: its last present entry", Flexible::list({std::nullopt, 0.4, std::nullopt}), std::nullopt,
         std::nullopt, RaceGap::seconds(0.4)},
        {"an empty list", Flexible::list({}), std::nullopt, std::nullopt, RaceGap::unknown()},
        {"an all-null list", Flexible::list({std::nullopt, std::nullopt}), 55, 57, RaceGap::laps(2)},
        {"one lap down", Flexible::text("+1 LAP"), std::nullopt, std::nullopt, RaceGap::laps(1)},
        {"two laps down", Flexible::text("+2 LAPS"), std::nullopt, std::nullopt, RaceGap::laps(2)},
        {"a decimal point ends the digits", Flexible::text("+3.2"), std::nullopt, std::nullopt,
         RaceGap::laps(3)},
        {"the text wins over the lap counts", Flexible::text("+1 LAP"), 55, 57, RaceGap::laps(1)},
        {"a text without digits", Flexible::text("DNF"), std::nullopt, std::nullopt, RaceGap::unknown()},
        {"a numeric run that is not plain digits", Flexible::text("+½ LAP"), std::nullopt, std::nullopt,
         RaceGap::unknown()},
        {"digits too long for a number", Flexible::text("+99999999999999999999 LAPS"), std::nullopt,
         std::nullopt, RaceGap::unknown()},
        {"no gap: lap arithmetic", std::nullopt, 55, 57, RaceGap::laps(2)},
        {"no gap, same laps", std::nullopt, 57, 57, RaceGap::unknown()},
        {"no gap, more laps than the winner", std::nullopt, 58, 57, RaceGap::unknown()},
        {"no gap, own laps unknown", std::nullopt, std::nullopt, 57, RaceGap::unknown()},
        {"no gap, winner's laps unknown", std::nullopt, 55, std::nullopt, RaceGap::unknown()},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(OpenF1Mapper::gap(row.gap, row.laps, row.winnerLaps), row.expected);
    }
}

// The order is put together from three sources: positions decide who is listed and where,
// intervals add the gaps and the code map adds the names. Only the positions are indispensable.
TEST(OpenF1Timing, TheLiveRunningOrder) {
    const Weekend w;
    const Instant now = isoInstant(t2);
    Timing timing{.sessionKey = 15};
    // Driver 44 comes before driver 1 although it is second on the road, so the order has to be
    // sorted by position.
    timing.apply(std::vector{positionRow(44, 2, t1), positionRow(1, 1, t1), positionRow(99, 3, t1),
                             positionRow(16, 4, t1)});
    // There is no row for driver 16, whose gap must come out as unknown. Driver 1 has a gap of 0.4
    // although it leads, and that gap must be ignored.
    timing.apply(std::vector{intervalRow(1, Flexible::number(0.4), t1),
                             intervalRow(44, Flexible::number(1.5), t1),
                             intervalRow(99, Flexible::text("+1 LAP"), t1)});
    timing.apply(lapRows({12}));
    // Driver 99 is left out so that the fallback to the number, "#99", is exercised.
    const OpenF1Mapper::DriverCodes codes{{1, "NOR"}, {44, "HAM"}, {16, "LEC"}};

    const auto event = OpenF1Mapper::live(timing, w.race, codes, {{1284, "Miami Grand Prix"}}, now);
    ASSERT_TRUE(event);
    EXPECT_EQ(event->id, "openf1:f1-15-race");
    EXPECT_EQ(event->status, EventStatus::live());
    EXPECT_EQ(event->competition, "Miami Grand Prix");
    EXPECT_EQ(event->stage, "Race");
    EXPECT_EQ(event->updatedAt, now);
    EXPECT_FALSE(event->headline);
    // The total number of laps stays unknown while the race runs, because neither the timing nor
    // the session supplies it; the classification below does.
    EXPECT_EQ(event->score, Score::race(RaceScore{
                                .lap = 12,
                                .totalLaps = std::nullopt,
                                .order =
                                    {
                                        // The leader leads whatever its gap entry says.
                                        {1, "NOR", RaceGap::leader()},
                                        {2, "HAM", RaceGap::seconds(1.5)},
                                        {3, "#99", RaceGap::laps(1)},
                                        {4, "LEC", RaceGap::unknown()},
                                    },
                            }));

    // A practice has no lap; two drivers at P1 both lead.
    timing.apply(std::vector{positionRow(44, 1, t2)});
    // The same timing, still carrying key 15, is shown against another session. The id, the stage
    // and the decision to hide the lap all come from the session passed in.
    const auto practice = OpenF1Mapper::live(timing, w.fp1, codes, {}, now);
    ASSERT_TRUE(practice);
    const auto* score = practice->score.as<RaceScore>();
    ASSERT_TRUE(score);
    EXPECT_FALSE(score->lap);
    ASSERT_EQ(score->order.size(), 4u);
    EXPECT_EQ(score->order[0].gap, RaceGap::leader());
    EXPECT_EQ(score->order[1].gap, RaceGap::leader());
    EXPECT_EQ(practice->id, "openf1:f1-11-fp1");

    // No positions, or a session without a stage: no event.
    Timing empty{.sessionKey = 15, .gaps = {{1, Flexible::number(0.1)}}, .lap = 3};
    // The timing holds a gap and a lap, but without positions there is no order to hang them on.
    EXPECT_FALSE(OpenF1Mapper::live(empty, w.race, codes, {}, now));
    EXPECT_FALSE(OpenF1Mapper::live(timing, named("Day 1"), codes, {}, now));
}

TEST(OpenF1Timing, HeadlinesPerStage) {
    // The winner stands second in the list, so the headline must go by position and not by the
    // first row.
    const std::vector<OpenF1::Result> rows{resultRow(2, 44, 10, Flexible::number(0.2)),
                                           resultRow(1, 1, 10, Flexible::number(0))};
    struct Row {
        const char* sessionName;
        const char* headline;
    };
    const Row stages[] = {
        {"Race", "NOR wins"},
        {"Sprint", "NOR wins"},
        {"Qualifying", "NOR on pole"},
        {"Practice 1", "NOR fastest"},
        {"Practice 3", "NOR fastest"},
        {"Sprint Qualifying", "NOR fastest"},
        {"Sprint Shootout", "NOR fastest"},
    };
    for (const auto& row : stages) {
        SCOPED_TRACE(row.sessionName);
        const auto event = OpenF1Mapper::result(rows, named(row.sessionName), {{1, "NOR"}, {44, "HAM"}}, {},
                                                isoInstant("2026-05-03T20:00:00Z"));
        ASSERT_TRUE(event);
        EXPECT_EQ(event->headline, row.headline);
    }
    // Without a code the winner is named by number.
    EXPECT_EQ(OpenF1Mapper::result(rows, named("Race"), {}, {}, isoInstant(t2))->headline, "#1 wins");
}

TEST(OpenF1Timing, TheClassification) {
    const Weekend w;
    const OpenF1Mapper::DriverCodes codes{{1, "NOR"}, {44, "HAM"}, {16, "LEC"}, {81, "PIA"}, {30, "LAW"}};
    // Out of order on purpose, with one row that has no position. That row must vanish from the
    // order, and the rest must be sorted.
    const std::vector<OpenF1::Result> rows{
        resultRow(std::nullopt, 30, 6, std::nullopt),   resultRow(3, 16, 55, std::nullopt),
        resultRow(2, 44, 57, Flexible::number(3.264)),  resultRow(1, 1, 57, Flexible::number(0)),
        resultRow(4, 81, 56, Flexible::text("+1 LAP")),
    };
    // Read before the timetable's end: finished now; after it: finished at the end.
    const Instant early = isoInstant("2026-05-03T18:40:00Z");
    // 18:40 is twenty minutes before the timetabled end, so the finish time is the moment of
    // reading. The finish is the earlier of the two instants.
    const auto event = OpenF1Mapper::result(rows, w.race, codes, {}, early);
    ASSERT_TRUE(event);
    EXPECT_EQ(event->status, EventStatus::finished(early));
    EXPECT_EQ(event->headline, "NOR wins");
    EXPECT_EQ(event->competition, "United States Grand Prix");
    EXPECT_EQ(event->updatedAt, early);
    // Both lap fields take the 57 laps of the winner's row. The driver in third has no gap given
    // and 55 laps, so 57 - 55 makes two laps down, while the driver in fourth keeps the one lap
    // its text states.
    EXPECT_EQ(event->score, Score::race(RaceScore{
                                .lap = 57,
                                .totalLaps = 57,
                                .order =
                                    {
                                        {1, "NOR", RaceGap::leader()},
                                        {2, "HAM", RaceGap::seconds(3.264)},
                                        {3, "LEC", RaceGap::laps(2)},
                                        {4, "PIA", RaceGap::laps(1)},
                                    },
                            }));
    const Instant late = isoInstant("2026-05-03T22:00:00Z");
    EXPECT_EQ(OpenF1Mapper::result(rows, w.race, codes, {}, late)->status,
              EventStatus::finished(w.race.end.date));

    // A qualifying has no laps: gaps that do not read stay unknown.
    const auto quali = OpenF1Mapper::result(rows, w.quali, codes, {}, late);
    ASSERT_TRUE(quali);
    const auto* score = quali->score.as<RaceScore>();
    EXPECT_FALSE(score->lap);
    EXPECT_FALSE(score->totalLaps);
    // This is the row with 55 laps and no gap, which came out as two laps down for the race. In
    // qualifying the counts are not compared, so it stays unknown.
    EXPECT_EQ(score->order[2].gap, RaceGap::unknown());

    // Equal positions keep their order; lines without a position are left out.
    const auto tied = OpenF1Mapper::result(
        {resultRow(1, 44, 5, std::nullopt), resultRow(1, 1, 5, std::nullopt)}, w.race, codes, {}, late);
    EXPECT_EQ(tied->headline, "HAM wins");
    EXPECT_FALSE(
        OpenF1Mapper::result({resultRow(std::nullopt, 1, 5, std::nullopt)}, w.race, codes, {}, late));
    EXPECT_FALSE(OpenF1Mapper::result({}, w.race, codes, {}, late));
    EXPECT_FALSE(OpenF1Mapper::result(rows, named("Day 1"), codes, {}, late));
}

// The recorded 2026 Miami race, through the merges and the classification.
TEST(OpenF1Timing, TheRecordedRace) {
    using testing::miamiData;
    using testing::openF1Rows;
    const auto session = HTTPClient::decode<OpenF1::Session>(miamiData("session-row.json"));
    const auto codes =
        OpenF1Mapper::driverCodes(openF1Rows<OpenF1::Driver>(miamiData("drivers.json")).elements);
    const OpenF1Mapper::MeetingNames names{{1284, "Miami Grand Prix"}};

    Timing timing{.sessionKey = session.sessionKey};
    // Positions run to the end of the race, while the intervals and laps are excerpts. That is why
    // the lap below is just 3 although the order is a late one.
    timing.apply(openF1Rows<OpenF1::Position>(miamiData("position.json")).elements);
    timing.apply(openF1Rows<OpenF1::Interval>(miamiData("intervals-excerpt.json")).elements);
    timing.apply(openF1Rows<OpenF1::Lap>(miamiData("laps-excerpt.json")).elements);
    EXPECT_EQ(timing.lastPosition, isoInstant("2026-05-03T18:38:06.135Z"));
    EXPECT_EQ(timing.lap, 3);

    const auto live = OpenF1Mapper::live(timing, session, codes, names, isoInstant("2026-05-03T18:38:10Z"));
    ASSERT_TRUE(live);
    const auto& order = live->score.as<RaceScore>()->order;
    // An ASSERT again, because entries up to index 17 are read below.
    ASSERT_EQ(order.size(), 22u);
    const std::vector<std::string> top{"ANT", "NOR", "PIA", "RUS", "VER", "LEC", "HAM", "COL", "SAI", "ALB"};
    for (size_t i = 0; i < top.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(order[i].position, static_cast<int64_t>(i + 1));
        EXPECT_EQ(order[i].driver, top[i]);
    }
    EXPECT_EQ(order[0].gap, RaceGap::leader());
    EXPECT_EQ(order[1].gap, RaceGap::seconds(2.808));
    // Lap gaps in the recorded data arrive as text, and here they have to survive the merge as
    // well as the reading.
    EXPECT_EQ(order[10], (RacePosition{11, "BEA", RaceGap::laps(1)}));
    EXPECT_EQ(order[17], (RacePosition{18, "BOT", RaceGap::laps(2)}));
    EXPECT_EQ(live->competitionCode, "MIA");

    const auto finished =
        OpenF1Mapper::result(openF1Rows<OpenF1::Result>(miamiData("session_result.json")).elements, session,
                             codes, names, isoInstant("2026-05-03T19:30:00Z"));
    ASSERT_TRUE(finished);
    EXPECT_EQ(finished->headline, "ANT wins");
    // One session keeps one id from live to finished, so both events are recognisable as the same
    // race.
    EXPECT_EQ(finished->id, live->id);
    // The result was read at 19:30, but the finish is put at the timetabled end, 19:00.
    EXPECT_EQ(finished->status, EventStatus::finished(isoInstant("2026-05-03T19:00:00Z")));
    const auto* classification = finished->score.as<RaceScore>();
    EXPECT_EQ(classification->lap, 57);
    EXPECT_EQ(classification->totalLaps, 57);
    // The live order has 22 drivers and the classification 18: a driver without a position is
    // running in the one and absent from the other.
    ASSERT_EQ(classification->order.size(), 18u);
    EXPECT_EQ(classification->order[1], (RacePosition{2, "NOR", RaceGap::seconds(3.264)}));
    EXPECT_EQ(classification->order[10], (RacePosition{11, "BEA", RaceGap::laps(1)}));
    EXPECT_EQ(classification->order[17], (RacePosition{18, "BOT", RaceGap::laps(2)}));
    // The last live order and the official result agree on the first ten, so the merge ended on
    // the right rows.
    for (size_t i = 0; i < 10; ++i)
        EXPECT_EQ(classification->order[i].driver, top[i]);
}

} // namespace
} // namespace corvane
