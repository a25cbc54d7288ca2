/*
 * Pins down how Jolpica documents and race structs become sessions, scheduled and finished events,
 * standings tables and search entities. Calendar cases build races with the jolpicaRace and
 * session fixtures, while document cases assemble JSON from string builders that nest: a driver
 * goes into driverStanding, which goes into standingsDocument. The current instant is passed to
 * the mapper as an argument, so expected values do not depend on the wall clock. The scheduled and
 * the finished paths meet in the event id, which must be equal for the same round. Wrong input has
 * two outcomes that must stay apart: a document without its table throws SourceError, while one
 * with nothing usable in it gives an empty value.
 */
#include "sports/providers/jolpica/JolpicaMapper.h"

#include "engine/http/SourceError.h"
#include "tests/sports/providers/jolpica/JolpicaFixtures.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace corvane {
namespace {

using testing::isoInstant;
using testing::jolpicaRace;
using testing::session;

// Reduces sessions to their names in the order given, so one vector comparison checks both which
// sessions exist and how they are sorted.
std::vector<std::string> names(const std::vector<JolpicaMapper::Session>& sessions) {
    std::vector<std::string> out;
    for (const auto& s : sessions)
        out.push_back(s.name);
    return out;
}

// Runs the body and hands back a copy of the SourceError it threw, so the caller can compare it by
// value. An exception of another type passes through and fails the test in GoogleTest itself.
SourceError failure(const std::function<void()>& body) {
    try {
        body();
    } catch (const SourceError& error) {
        return error;
    }
    // ADD_FAILURE is used because FAIL and the ASSERT macros return without a value and so do not
    // compile in a function that returns one. The placeholder returned next equals none of the
    // expected errors, so the caller's comparison fails too.
    ADD_FAILURE() << "did not throw";
    return SourceError::malformed("did not throw");
}

// An absent time and a blank one are different cases: std::nullopt means midnight UTC, while ""
// makes the whole start unreadable. Seconds and a zone are both required once a time is given. An
// offset is subtracted to reach UTC, so 15:00:00+02:00 becomes 13:00:00Z, and 29 February is
// refused in 2023 because that is no leap year.
TEST(JolpicaMapper, StartTimes) {
    struct Row {
        const char* name;
        const char* date;
        std::optional<std::string> time;
        std::optional<std::string> expected;
    };
    const Row rows[] = {
        {"as the API sends it", "2024-03-02", "15:00:00Z", "2024-03-02T15:00:00Z"},
        {"no time is midnight UTC", "2024-03-02", std::nullopt, "2024-03-02T00:00:00Z"},
        {"a numeric offset", "2024-03-02", "15:00:00+02:00", "2024-03-02T13:00:00Z"},
        {"fractional seconds", "2024-03-02", "15:00:00.500Z", "2024-03-02T15:00:00.500Z"},
        {"no seconds", "2024-03-02", "15:00Z", std::nullopt},
        {"no zone", "2024-03-02", "15:00:00", std::nullopt},
        {"no such day", "2023-02-29", "15:00:00Z", std::nullopt},
        {"not a date", "TBC", std::nullopt, std::nullopt},
        {"blank time", "2024-03-02", "", std::nullopt},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const auto start = JolpicaMapper::date(row.date, row.time);
        if (row.expected) {
            // Must be an ASSERT, since dereferencing the empty optional on the next line would be
            // undefined behaviour.
            ASSERT_TRUE(start);
            EXPECT_EQ(*start, isoInstant(*row.expected));
        } else {
            EXPECT_FALSE(start);
        }
    }
}

// Sessions are listed by start, with fixed names and slugs. A fixture race built without a time
// starts at 13:00 UTC, which is what the last session of the first weekend relies on.
TEST(JolpicaMapper, SessionsOfAWeekendInStartOrder) {
    auto normal = jolpicaRace("16", "2024-09-01");
    normal.firstPractice = session("2024-08-30", "11:30:00Z");
    normal.secondPractice = session("2024-08-30", "15:00:00Z");
    normal.thirdPractice = session("2024-08-31", "10:30:00Z");
    normal.qualifying = session("2024-08-31", "14:00:00Z");
    const auto weekend = JolpicaMapper::sessions(normal);
    EXPECT_EQ(names(weekend), (std::vector<std::string>{"FP1", "FP2", "FP3", "Quali", "Race"}));
    // The name comparison above lets the test go on after a mismatch, so the size is asserted
    // before elements are read by index.
    ASSERT_EQ(weekend.size(), 5u);
    EXPECT_EQ(weekend[0], (JolpicaMapper::Session{"FP1", "fp1", isoInstant("2024-08-30T11:30:00Z")}));
    EXPECT_EQ(weekend[4], (JolpicaMapper::Session{"Race", "race", isoInstant("2024-09-01T13:00:00Z")}));

    // Sprint qualifying comes from SprintQualifying, else SprintShootout.
    auto sprint = jolpicaRace("5", "2024-04-21", "07:00:00Z");
    sprint.firstPractice = session("2024-04-19", "03:30:00Z");
    // Both fields are filled with different starts, so the start of the one resulting session
    // tells which field was read: 07:30 while sprintQualifying is set, 09:00 once it is reset
    // below.
    sprint.sprintQualifying = session("2024-04-19", "07:30:00Z");
    sprint.sprintShootout = session("2024-04-19", "09:00:00Z");
    sprint.sprint = session("2024-04-20", "03:00:00Z");
    sprint.qualifying = session("2024-04-20", "07:00:00Z");
    auto sprintWeekend = JolpicaMapper::sessions(sprint);
    EXPECT_EQ(names(sprintWeekend),
              (std::vector<std::string>{"FP1", "Sprint Quali", "Sprint", "Quali", "Race"}));
    EXPECT_EQ(sprintWeekend[1].slug, "sprint-quali");
    EXPECT_EQ(sprintWeekend[1].start, isoInstant("2024-04-19T07:30:00Z"));
    EXPECT_EQ(sprintWeekend[2].slug, "sprint");

    // The same struct is stripped step by step from here on, so the order of the two resets
    // matters: the shootout must still be there for the first check and gone for the second.
    sprint.sprintQualifying.reset();
    sprintWeekend = JolpicaMapper::sessions(sprint);
    EXPECT_EQ(sprintWeekend[1].name, "Sprint Quali");
    EXPECT_EQ(sprintWeekend[1].start, isoInstant("2024-04-19T09:00:00Z"));

    // With neither field left the sprint qualifying session disappears from the list, and the
    // sessions around it keep their order.
    sprint.sprintShootout.reset();
    EXPECT_EQ(names(JolpicaMapper::sessions(sprint)),
              (std::vector<std::string>{"FP1", "Sprint", "Quali", "Race"}));
}

// A session with a date but no time is kept at midnight UTC, whereas one with an unreadable time
// is dropped. FP1 therefore stays, at 2024-08-30T00:00:00Z, and FP2 with "late" is missing from
// the names.
TEST(JolpicaMapper, SessionsWithoutAReadableStart) {
    auto race = jolpicaRace("16", "2024-09-01");
    race.firstPractice = session("2024-08-30", std::nullopt);
    race.secondPractice = session("2024-08-30", "late");
    race.qualifying = session("2024-09-01", "13:00:00Z"); // as early as the race: the table order holds
    auto weekend = JolpicaMapper::sessions(race);
    EXPECT_EQ(names(weekend), (std::vector<std::string>{"FP1", "Quali", "Race"}));
    EXPECT_EQ(weekend[0].start, isoInstant("2024-08-30T00:00:00Z"));

    // An unreadable race time removes only the race from the sessions, but it takes the round out
    // of the search for the current one, which goes by the race start. The instant asked for lies
    // before the whole weekend, so the round cannot have been ruled out for being over.
    race.time = "soon";
    weekend = JolpicaMapper::sessions(race);
    EXPECT_EQ(names(weekend), (std::vector<std::string>{"FP1", "Quali"}));
    EXPECT_FALSE(JolpicaMapper::currentRound({race}, isoInstant("2024-08-01T00:00:00Z")));
}

// The window is open at its end. A race starting at 13:00:00 is current at 15:59:59 and no longer
// at 16:00:00, when the search moves on to the next round. The entry dated "someday" stands
// between two good ones to show that an unreadable start is skipped and does not end the search.
TEST(JolpicaMapper, TheCurrentRoundLastsThreeHoursFromTheRaceStart) {
    const std::vector<Jolpica::Race> races{
        jolpicaRace("16", "2024-09-01", "13:00:00Z"),
        jolpicaRace("bad", "someday"),
        jolpicaRace("17", "2024-09-15", "11:00:00Z"),
        jolpicaRace("17b", "2024-09-15", "11:00:00Z"),
    };
    struct Row {
        const char* now;
        std::optional<std::string> round;
    };
    const Row rows[] = {
        {"2024-08-01T00:00:00Z", "16"},         {"2024-09-01T15:59:59Z", "16"},
        {"2024-09-01T16:00:00Z", "17"}, // start + 3 h is no longer current
        {"2024-09-15T13:59:59Z", "17"}, // equal starts: the first in list order
        {"2024-09-15T14:00:00Z", std::nullopt},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.now);
        const auto round = JolpicaMapper::currentRound(races, isoInstant(row.now));
        // Comparing presence first makes the dereferences below valid: past this line either both
        // optionals hold a value or neither does.
        ASSERT_EQ(round.has_value(), row.round.has_value());
        if (round) {
            EXPECT_EQ(round->first.round, *row.round);
            // The second half of the pair is the race start already parsed, so it has to agree
            // with what date gives for the same race.
            EXPECT_EQ(round->second, JolpicaMapper::date(round->first.date, round->first.time));
        }
    }
    // The earliest start wins wherever it stands in the list.
    const auto reversed =
        JolpicaMapper::currentRound({races[2], races[0]}, isoInstant("2024-08-01T00:00:00Z"));
    ASSERT_TRUE(reversed);
    EXPECT_EQ(reversed->first.round, "16");
}

// The code is looked up in three steps: the known circuit, then the country, then the race name.
// The last two take the first three letters, folded to plain upper-case ASCII, so "Côte d'Ivoire"
// gives COT and "Ölympia 2 Grand Prix" gives OLY.
TEST(JolpicaMapper, NextEventAndCircuitCodes) {
    auto known = jolpicaRace("16", "2024-09-01");
    auto byCountry = jolpicaRace("30", "2030-05-01");
    byCountry.circuit.circuitId = "new_track";
    byCountry.circuit.location =
        Jolpica::Circuit::Location{.locality = "Abidjan", .country = "Côte d'Ivoire"};
    byCountry.raceName = "Ivorian Grand Prix";
    // The variants are copied from one another, so the unknown circuit id carries over to both.
    // That leaves a location without a country and no location at all as two separate ways to
    // reach the race name.
    auto byName = byCountry;
    byName.circuit.location->country.reset();
    byName.raceName = "Ölympia 2 Grand Prix";
    auto noLocation = byName;
    noLocation.circuit.location.reset();

    struct Row {
        const char* name;
        Jolpica::Race race;
        const char* code;
    };
    const Row rows[] = {
        {"known circuit", known, "ITA"},
        {"country of an unknown circuit", byCountry, "COT"},
        {"race name without a country", byName, "OLY"},
        {"race name without a location", noLocation, "OLY"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const auto next = JolpicaMapper::nextEvent({row.race}, isoInstant("2024-01-01T00:00:00Z"));
        ASSERT_TRUE(next);
        EXPECT_EQ(next->code, row.code);
        EXPECT_EQ(next->name, row.race.raceName);
        EXPECT_EQ(next->start, JolpicaMapper::date(row.race.date, row.race.time));
        // nextEvent and upcoming must agree on the code. The fixture race has no other sessions
        // filled in, so upcoming yields exactly one event, the race.
        const auto events = JolpicaMapper::upcoming({row.race}, isoInstant("2024-01-01T00:00:00Z"));
        ASSERT_EQ(events.size(), 1u);
        EXPECT_EQ(events[0].competitionCode, row.code);
    }
    // The race starts at 13:00, so at 16:00 its three hours are up, and with no later round in the
    // list there is no next event.
    EXPECT_FALSE(JolpicaMapper::nextEvent({known}, isoInstant("2024-09-01T16:00:00Z")));
}

// Sessions between the next one and the race are left out: at 09:00 on the Friday the result is
// FP1 and the race, although qualifying is still to come as well.
TEST(JolpicaMapper, UpcomingIsTheNextSessionAndTheRace) {
    auto race = jolpicaRace("16", "2024-09-01");
    race.firstPractice = session("2024-08-30", "11:30:00Z");
    race.qualifying = session("2024-08-31", "14:00:00Z");
    const Instant now = isoInstant("2024-08-30T09:00:00Z");

    const auto events = JolpicaMapper::upcoming({race}, now);
    ASSERT_EQ(events.size(), 2u);
    // Comparing the whole event fixes every field at once, including the ones that must stay empty
    // for a scheduled session. The id joins season, round and session slug, as in 2024, 16 and
    // fp1, and updatedAt is the instant passed in, not the session's start.
    const SportEvent expectedFirst{
        .id = "jolpica:f1-2024-16-fp1",
        .sport = Sport::f1,
        .competition = "Italian Grand Prix",
        .competitionCode = "ITA",
        .stage = "FP1",
        .status = EventStatus::scheduled(isoInstant("2024-08-30T11:30:00Z")),
        .participants = {},
        .score = Score::none(),
        .clock = std::nullopt,
        .headline = std::nullopt,
        .updatedAt = now,
        .source = SourceID("jolpica"),
        .matchURL = Url::parse("https://example.org/race"),
        .isStale = false,
    };
    EXPECT_EQ(events[0], expectedFirst);
    EXPECT_EQ(events[1].id, "jolpica:f1-2024-16-race");
    EXPECT_EQ(events[1].stage, "Race");
    EXPECT_EQ(events[1].status, EventStatus::scheduled(isoInstant("2024-09-01T13:00:00Z")));

    struct Row {
        const char* now;
        std::vector<std::string> stages;
    };
    const Row rows[] = {
        {"2024-08-30T11:30:00Z", {"Quali", "Race"}}, // a session starting now is no longer coming
        {"2024-08-31T14:00:00Z", {"Race"}},          // only the race left: one event
        {"2024-09-01T13:00:00Z", {}},                // under way: nothing is coming
        {"2024-09-01T16:00:00Z", {}},                // no current round
    };
    // The same race is asked about at later and later instants. The round stays current until
    // 16:00, yet upcoming is already empty at 13:00, because it lists only sessions that have not
    // started.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.now);
        std::vector<std::string> stages;
        // An event without a stage would show up as "?" in the failure message instead of reading
        // an empty optional.
        for (const auto& event : JolpicaMapper::upcoming({race}, isoInstant(row.now)))
            stages.push_back(event.stage.value_or("?"));
        EXPECT_EQ(stages, row.stages);
    }

    // A session dated after the race: the race is not last, so only the next session shows.
    race.thirdPractice = session("2024-09-02", "10:00:00Z");
    const auto odd = JolpicaMapper::upcoming({race}, now);
    ASSERT_EQ(odd.size(), 1u);
    EXPECT_EQ(odd[0].stage, "FP1");
}

// Only http and https addresses are turned into a link. An unusable address costs the event its
// link, not its place: one event is expected for every row.
TEST(JolpicaMapper, OnlyWebPagesBecomeLinks) {
    struct Row {
        std::optional<std::string> url;
        bool linked;
    };
    const Row rows[] = {
        {"https://en.wikipedia.org/wiki/2024_Italian_Grand_Prix", true},
        {"http://en.wikipedia.org/wiki/2024_Italian_Grand_Prix", true},
        {"javascript:alert(1)", false},
        {"file:///etc/passwd", false},
        {"ftp://example.org/race", false},
        {"not a url", false},
        {"", false},
        {std::nullopt, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.url.value_or("(none)"));
        auto race = jolpicaRace("16", "2024-09-01");
        race.url = row.url;
        const auto events = JolpicaMapper::upcoming({race}, isoInstant("2024-08-01T00:00:00Z"));
        ASSERT_EQ(events.size(), 1u);
        EXPECT_EQ(events[0].matchURL.has_value(), row.linked);
        if (row.linked) {
            // The address must come through unchanged, since the comparison is with the exact text
            // of the row.
            EXPECT_EQ(events[0].matchURL->string(), *row.url);
        }
    }
}

// Unlike the three hours of the current round, this window includes both ends: it holds from
// 13:00:00 up to and including 23:00:00 and is over one second later. The race with an unreadable
// date comes first in the list and must be skipped, and an empty list wants nothing.
TEST(JolpicaMapper, AResultIsWantedForTenHoursAfterARaceStarts) {
    const std::vector<Jolpica::Race> races{jolpicaRace("bad", "x"),
                                           jolpicaRace("16", "2024-09-01", "13:00:00Z")};
    EXPECT_FALSE(JolpicaMapper::wantsResult(races, isoInstant("2024-09-01T12:59:59Z")));
    EXPECT_TRUE(JolpicaMapper::wantsResult(races, isoInstant("2024-09-01T13:00:00Z")));
    EXPECT_TRUE(JolpicaMapper::wantsResult(races, isoInstant("2024-09-01T23:00:00Z")));
    EXPECT_FALSE(JolpicaMapper::wantsResult(races, isoInstant("2024-09-01T23:00:01Z")));
    EXPECT_FALSE(JolpicaMapper::wantsResult({}, isoInstant("2024-09-01T14:00:00Z")));
}

// A document with the wrong table is an error even though it is valid JSON, while an empty table
// is not. The messages are compared word for word, so changing a text in the mapper means changing
// it here.
TEST(JolpicaMapper, DocumentsWithoutTheirTableAreRefused) {
    const std::string standingsOnly = R"({"MRData":{"StandingsTable":{"StandingsLists":[]}}})";
    const std::string racesOnly = R"({"MRData":{"RaceTable":{"Races":[]}}})";
    const Instant now = isoInstant("2024-01-01T00:00:00Z");

    EXPECT_EQ(failure([&] { JolpicaMapper::races(standingsOnly); }), SourceError::malformed("no RaceTable"));
    EXPECT_EQ(failure([&] { JolpicaMapper::result(standingsOnly, now); }),
              SourceError::malformed("no RaceTable"));
    EXPECT_EQ(failure([&] {
                  JolpicaMapper::standings(JolpicaMapper::Table::drivers, racesOnly, std::nullopt, now);
              }),
              SourceError::malformed("no StandingsTable"));
    EXPECT_EQ(failure([&] { JolpicaMapper::entities(racesOnly); }),
              SourceError::malformed("no StandingsTable"));
    EXPECT_EQ(failure([&] { JolpicaMapper::races("{"); }), SourceError::malformed("not valid JSON"));
    // When the table is there but lacks its list, the error names the missing key and the path of
    // the object it was expected in.
    EXPECT_EQ(failure([&] { JolpicaMapper::races(R"({"MRData":{"RaceTable":{}}})"); }),
              SourceError::malformed("missing Races at MRData.RaceTable"));
}

TEST(JolpicaMapper, DroppedElementsAreLoggedOncePerList) {
    testing::LogCapture log;
    // Two of the three races lack required fields, and in the good one the second result has no
    // driver. The call to races logs one line, for the two races. The call to result reads the
    // text again and logs two, for the races and then for the results, which makes three lines in
    // all.
    const std::string body =
        R"({"MRData":{"RaceTable":{"Races":[{"round":"1"},{"round":"2"},)"
        R"({"season":"2024","round":"3","raceName":"X","Circuit":{"circuitId":"monza"},"date":"2024-09-01","time":"13:00:00Z",)"
        R"("Results":[{"position":"1","Driver":{"driverId":"a","code":"AAA","familyName":"A"}},{"position":"2"}]}]}}})";
    EXPECT_EQ(JolpicaMapper::races(body).size(), 1u);
    EXPECT_TRUE(JolpicaMapper::result(body, isoInstant("2024-09-01T16:00:00Z")));
    EXPECT_EQ(log.messages(LogCategory::providers),
              (std::vector<std::string>{"Jolpica: dropped 2 unreadable races",
                                        "Jolpica: dropped 2 unreadable races",
                                        "Jolpica: dropped 1 unreadable results"}));
    // Dropped elements are reported at error level, although both calls still succeed with what is
    // left.
    for (const auto& record : log.records())
        EXPECT_EQ(record.level, LogLevel::error);
}

// A results document around `results`, a race on 2024-09-01 at 13:00 UTC.
std::string resultsDocument(const std::string& results,
                            const std::string& raceExtra = R"(,"time":"13:00:00Z")") {
    // raceExtra is pasted between the date and the results, so it must bring its own leading
    // comma. An empty results string gives an empty array, which is a different case from a
    // document without the Results key. Nothing is escaped, so the arguments have to be valid JSON
    // fragments.
    return R"({"MRData":{"RaceTable":{"Races":[{"season":"2024","round":"16","url":"https://example.org/monza",)"
           R"("raceName":"Italian Grand Prix","Circuit":{"circuitId":"monza"},"date":"2024-09-01")" +
           raceExtra + R"(,"Results":[)" + results + "]}]}}}";
}

// One code serves as driver id, code and family name. The extra text lands in the result object
// after the Driver, so it needs a leading comma too. Passing codes in lower case lets the tests
// see that the mapper turns them to upper case.
std::string resultEntry(const std::string& position, const std::string& code, const std::string& extra = "") {
    return R"({"position":")" + position + R"(","Driver":{"driverId":")" + code + R"(","code":")" + code +
           R"(","familyName":")" + code + "\"}" + extra + "}";
}

// The entries are out of order on purpose, to show that the mapper sorts by position. "sai" has a
// position but is marked R, and "ham" has one that is not a number, so both are left out. "pia"
// has no positionText at all and still counts as classified.
TEST(JolpicaMapper, TheLastRaceAsAFinishedEvent) {
    const std::string body = resultsDocument(
        resultEntry("2", "nor",
                    R"(,"positionText":"2","laps":"53","Time":{"millis":"4838000","time":"+2.664"})") +
        "," +
        resultEntry("1", "lec",
                    R"(,"positionText":"1","laps":"53","Time":{"millis":"4835336","time":"1:14:40.727"})") +
        "," + resultEntry("20", "sai", R"(,"positionText":"R","laps":"12")") + "," + resultEntry("x", "ham") +
        "," + resultEntry("3", "pia", R"(,"laps":"53","Time":{"time":"+1:02.345"})") + "," +
        resultEntry("19", "alb", R"(,"positionText":"19","laps":"51")"));
    const Instant now = isoInstant("2024-09-01T15:00:00Z");

    const auto event = JolpicaMapper::result(body, now);
    ASSERT_TRUE(event);
    EXPECT_EQ(event->id, "jolpica:f1-2024-16-race");
    EXPECT_EQ(event->sport, Sport::f1);
    EXPECT_EQ(event->competition, "Italian Grand Prix");
    EXPECT_EQ(event->competitionCode, "ITA");
    EXPECT_EQ(event->stage, "Race");
    // The end is the start plus the winner's millis: 4835336 ms are 4835.336 s, so the race ends
    // about 80 minutes after 13:00. The winner's time text, 1:14:40.727, is shorter than that, so
    // the test also shows that the text is not used here.
    EXPECT_EQ(event->status, EventStatus::finished(isoInstant("2024-09-01T13:00:00Z") + 4835.336));
    EXPECT_TRUE(event->participants.empty());
    EXPECT_EQ(event->headline, "LEC wins");
    EXPECT_EQ(event->updatedAt, now);
    EXPECT_EQ(event->source, SourceID("jolpica"));
    EXPECT_EQ(event->matchURL, Url::parse("https://example.org/monza"));
    EXPECT_FALSE(event->isStale);
    EXPECT_FALSE(event->clock);
    // The winner's 53 laps fill both lap fields. The gaps use three sources: "+2.664" is read as
    // seconds, "+1:02.345" as 60 + 2.345 = 62.345 seconds, and the car with 51 laps and no time
    // gets 53 - 51 = 2 laps.
    const RaceScore expected{
        .lap = 53,
        .totalLaps = 53,
        .order =
            {
                {1, "LEC", RaceGap::leader()},
                {2, "NOR", RaceGap::seconds(2.664)},
                {3, "PIA", RaceGap::seconds(62.345)},
                {19, "ALB", RaceGap::laps(2)},
            },
    };
    // The type is asserted before the score is dereferenced as a RaceScore on the next line.
    ASSERT_TRUE(event->score.is<RaceScore>());
    EXPECT_EQ(*event->score.as<RaceScore>(), expected);

    // The result carries the id of the same round's scheduled race.
    auto scheduled = jolpicaRace("16", "2024-09-01");
    EXPECT_EQ(JolpicaMapper::upcoming({scheduled}, isoInstant("2024-08-01T00:00:00Z")).at(0).id, event->id);
}

TEST(JolpicaMapper, ResultEdgeCases) {
    const Instant now = isoInstant("2024-09-01T15:00:00Z");
    // Without the winner's laps there is no lap count, and the gaps come from the texts.
    auto event =
        JolpicaMapper::result(resultsDocument(resultEntry("1", "lec") + "," +
                                              resultEntry("2", "nor", R"(,"Time":{"time":"+1 Lap"})") + "," +
                                              resultEntry("3", "pia", R"(,"laps":"50")")),
                              now);
    ASSERT_TRUE(event);
    // Taken as a copy, because event is assigned again several times below while score is still in
    // use.
    auto score = *event->score.as<RaceScore>();
    EXPECT_FALSE(score.lap);
    EXPECT_FALSE(score.totalLaps);
    EXPECT_EQ(score.order.at(1).gap, RaceGap::laps(1));
    // Third place has 50 laps, but without the winner's count there is nothing to subtract from,
    // and without a time text the gap stays unknown.
    EXPECT_EQ(score.order.at(2).gap, RaceGap::unknown());
    // Without the winner's time the race is taken to have lasted two hours.
    EXPECT_EQ(event->status, EventStatus::finished(isoInstant("2024-09-01T15:00:00Z")));

    // Unreadable millis count as none.
    for (const char* millis : {"abc", "1e9", "inf", "nan", " 5000"}) {
        SCOPED_TRACE(millis);
        event = JolpicaMapper::result(
            resultsDocument(resultEntry("1", "lec", R"(,"Time":{"millis":")" + std::string(millis) + "\"}")),
            now);
        ASSERT_TRUE(event);
        EXPECT_EQ(event->status, EventStatus::finished(isoInstant("2024-09-01T15:00:00Z")));
    }

    // Two cars classified first both lead; equal positions keep document order.
    event = JolpicaMapper::result(resultsDocument(resultEntry("1", "lec") + "," + resultEntry("1", "nor") +
                                                  "," + resultEntry("+2", "pia")),
                                  now);
    ASSERT_TRUE(event);
    score = *event->score.as<RaceScore>();
    ASSERT_EQ(score.order.size(), 3u);
    EXPECT_EQ(score.order[0], (RacePosition{1, "LEC", RaceGap::leader()}));
    EXPECT_EQ(score.order[1], (RacePosition{1, "NOR", RaceGap::leader()}));
    // A leading plus sign is accepted in a position, so "+2" is read as 2.
    EXPECT_EQ(score.order[2].position, 2);
    EXPECT_EQ(event->headline, "LEC wins");

    // A driver without a usable code gets three letters of the family name.
    event = JolpicaMapper::result(
        resultsDocument(
            R"({"position":"1","Driver":{"driverId":"hulkenberg","code":"","familyName":"Hülkenberg"}},)"
            R"({"position":"2","Driver":{"driverId":"de_vries","familyName":"de Vries"}},)"
            R"({"position":"3","Driver":{"driverId":"x","code":"abc","familyName":"X"}})"),
        now);
    ASSERT_TRUE(event);
    score = *event->score.as<RaceScore>();
    // An empty code is treated like a missing one. The three letters are folded to ASCII and
    // blanks are skipped, so "Hülkenberg" gives HUL and "de Vries" gives DEV. A usable code is
    // only put in upper case.
    EXPECT_EQ(score.order[0].driver, "HUL");
    EXPECT_EQ(score.order[1].driver, "DEV");
    EXPECT_EQ(score.order[2].driver, "ABC");
    EXPECT_EQ(event->headline, "HUL wins");

    // These documents are well formed but hold no finished race, so the answer is an empty
    // optional and not an exception. "no start" fails because 13:00 lacks seconds and a zone.
    // "nobody classified" has one driver marked D and one whose position, "P2", is not a number.
    struct Empty {
        const char* name;
        std::string body;
    };
    const Empty empties[] = {
        {"no race", R"({"MRData":{"RaceTable":{"Races":[]}}})"},
        {"no results", R"({"MRData":{"RaceTable":{"Races":[{"season":"2024","round":"1","raceName":"X",)"
                       R"("Circuit":{"circuitId":"c"},"date":"2024-09-01"}]}}})"},
        {"empty results", resultsDocument("")},
        {"no start", resultsDocument(resultEntry("1", "lec"), R"(,"time":"13:00")")},
        {"nobody classified",
         resultsDocument(resultEntry("1", "lec", R"(,"positionText":"D")") + "," + resultEntry("P2", "nor"))},
    };
    for (const auto& row : empties) {
        SCOPED_TRACE(row.name);
        EXPECT_FALSE(JolpicaMapper::result(row.body, now));
    }
}

// Builds a second-placed car whose only evidence about its gap is the lap count and the time text;
// millis is left empty. Without a time the whole RaceTime is absent, as opposed to present with no
// text.
Jolpica::Result gapResult(std::optional<std::string> laps, std::optional<std::string> time) {
    Jolpica::Result result{};
    result.position = "2";
    result.driver =
        Jolpica::Driver{.driverId = "x", .code = "XXX", .givenName = std::nullopt, .familyName = "X"};
    result.laps = std::move(laps);
    if (time)
        result.time = Jolpica::Result::RaceTime{.millis = std::nullopt, .time = std::move(time)};
    return result;
}

// The rows fix an order of precedence. A known lap deficit wins over the text: 71 - 69 = 2 laps
// even when the text says "+1 Lap". Otherwise the text is read, as laps or as seconds, and if that
// fails too the gap is unknown. A lap count equal to or above the winner's is no deficit.
TEST(JolpicaMapper, Gaps) {
    struct Row {
        const char* name;
        std::optional<int64_t> winnerLaps;
        std::optional<std::string> laps;
        std::optional<std::string> time;
        RaceGap expected;
    };
    // Time pieces are folded from left to right, times 60 at each colon: "+1:00:01.5" is (1 * 60 +
    // 0) * 60 + 1.5 = 3601.5. An empty piece adds no such step, so "+1::02" is 1 * 60 + 2 = 62 and
    // not 3602.
    const Row rows[] = {
        {"seconds", 57, "57", "+5.123", RaceGap::seconds(5.123)},
        {"minutes and seconds", 57, "57", "+1:02.345", RaceGap::seconds(62.345)},
        {"hours too", std::nullopt, std::nullopt, "+1:00:01.5", RaceGap::seconds(3601.5)},
        {"empty pieces are skipped", std::nullopt, std::nullopt, "+1::02", RaceGap::seconds(62)},
        {"one lap", std::nullopt, std::nullopt, "+1 Lap", RaceGap::laps(1)},
        {"two laps", std::nullopt, std::nullopt, "+2 Laps", RaceGap::laps(2)},
        {"upper case", std::nullopt, std::nullopt, "+3 LAPS", RaceGap::laps(3)},
        {"blank before the count", std::nullopt, std::nullopt, "+ 1 Lap", RaceGap::unknown()},
        {"no count", std::nullopt, std::nullopt, "+Lap", RaceGap::unknown()},
        {"a count in other digits", std::nullopt, std::nullopt, "+\u0661 Lap", RaceGap::unknown()},
        {"a lap text is never read as seconds", 57, "57", "+1 Lap", RaceGap::laps(1)},
        {"a non-numeric piece falls back to the laps", 57, "54", "+abc", RaceGap::laps(3)},
        {"no time falls back to the laps", 57, "54", std::nullopt, RaceGap::laps(3)},
        {"same laps and no time", 57, "57", std::nullopt, RaceGap::unknown()},
        {"more laps than the winner", 57, "58", std::nullopt, RaceGap::unknown()},
        {"no winner's laps", std::nullopt, "54", std::nullopt, RaceGap::unknown()},
        {"laps not a number", 57, "many", std::nullopt, RaceGap::unknown()},
        {"empty laps", 57, "", "+x", RaceGap::unknown()},
        {"no plus sign", 57, "57", "5.123", RaceGap::unknown()},
        {"only a plus sign", 57, "57", "+", RaceGap::unknown()},
        {"not a finite decimal", 57, "57", "+inf", RaceGap::unknown()},
        {"an exponent", 57, "57", "+1e3", RaceGap::unknown()},
        {"a space inside", 57, "57", "+5.1 s", RaceGap::unknown()},
        // A lapped car's time text covers its own, shorter race and says nothing
        // about how far behind it is.
        {"lapped with a time text", 71, "70", "+24.633", RaceGap::laps(1)},
        {"lapped twice with a lap text", 71, "69", "+1 Lap", RaceGap::laps(2)},
        {"lead lap with a time text", 71, "71", "+24.633", RaceGap::seconds(24.633)},
        {"lapped, laps unknown", std::nullopt, "70", "+24.633", RaceGap::seconds(24.633)},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(JolpicaMapper::gap(gapResult(row.laps, row.time), row.winnerLaps), row.expected);
    }
}

// Takes the list objects as comma-separated JSON text; an empty string gives a document whose
// StandingsLists array is empty.
std::string standingsDocument(const std::string& lists) {
    return R"({"MRData":{"StandingsTable":{"season":"2024","StandingsLists":[)" + lists + "]}}}";
}

// The driver and the constructors are JSON fragments, the other arguments plain text. An empty
// position or constructors string leaves the key out entirely, which the tests keep apart from an
// unreadable value such as "x". Empty points, by contrast, are written as an empty string.
std::string driverStanding(const std::string& position, const std::string& points, const std::string& driver,
                           const std::string& constructors = "") {
    std::string out = "{";
    if (!position.empty())
        out += R"("position":")" + position + "\",";
    out += R"("points":")" + points + R"(","Driver":)" + driver;
    if (!constructors.empty())
        out += R"(,"Constructors":[)" + constructors + "]";
    return out + "}";
}

// Leaves out the code and the given name when they are empty, so a driver built here never has an
// empty code, only a missing one. The id and the family name are written in all cases.
std::string driver(const std::string& id, const std::string& code, const std::string& given,
                   const std::string& family) {
    std::string out = R"({"driverId":")" + id + "\"";
    if (!code.empty())
        out += R"(,"code":")" + code + "\"";
    if (!given.empty())
        out += R"(,"givenName":")" + given + "\"";
    return out + R"(,"familyName":")" + family + "\"}";
}

// Gives a bare object that fits both places it is used in: an element of a driver's Constructors
// array and the value of a Constructor key.
std::string constructor(const std::string& id, const std::string& name) {
    return R"({"constructorId":")" + id + R"(","name":")" + name + "\"}";
}

// Mixes rows that are out of order, unreadable or incomplete, and adds a second list with a driver
// who must not turn up in the table.
TEST(JolpicaMapper, DriversTable) {
    testing::LogCapture log;
    const std::string body = standingsDocument(
        R"({"DriverStandings":[)" + driverStanding("2", "285.5", driver("perez", "per", "Sergio", "Pérez")) +
        "," + driverStanding("1", "575", driver("max_verstappen", "VER", "Max", "Verstappen")) + "," +
        driverStanding("3", "lots", driver("hamilton", "HAM", "Lewis", "Hamilton")) + "," +
        R"({"points":"1"},)" + driverStanding("", "6", driver("hulkenberg", "", "", "Hülkenberg")) + "," +
        driverStanding("x", "0", driver("de_vries", "", "Nyck", "de Vries")) + "]}," +
        R"({"DriverStandings":[)" + driverStanding("1", "1", driver("other", "OTH", "", "Other")) + "]}");
    const Standings::NextEvent next{"ITA", "Italian Grand Prix", isoInstant("2024-09-01T13:00:00Z")};
    const Instant now = isoInstant("2024-08-01T00:00:00Z");

    const auto table = JolpicaMapper::standings(JolpicaMapper::Table::drivers, body, next, now);
    ASSERT_TRUE(table);
    EXPECT_EQ(table->id, "jolpica:f1-drivers");
    EXPECT_EQ(table->sport, Sport::f1);
    EXPECT_EQ(table->title, "F1 Drivers");
    EXPECT_EQ(table->next, next);
    EXPECT_EQ(table->updatedAt, now);
    EXPECT_EQ(table->source, SourceID("jolpica"));
    EXPECT_FALSE(table->isStale);
    // Hamilton's unreadable points lose his row but not his place; positions that
    // are missing or unreadable are the standing's place in the list.
    const std::vector<Standings::Row> expected{
        {1, "VER", "Max Verstappen", 575},
        {2, "PER", "Sergio Pérez", 285.5},
        {4, "HUL", "Hülkenberg", 6},
        {5, "DEV", "Nyck de Vries", 0},
    };
    // List places are counted after the entry without a driver has been dropped: Pérez 1,
    // Verstappen 2, Hamilton 3, Hülkenberg 4, de Vries 5. Had that entry kept its place, the last
    // two would stand at 5 and 6. Rows are then sorted by position.
    EXPECT_EQ(table->rows, expected);
    // Only the entry without a driver is counted. Hamilton's standing was read, and his row is
    // lost later without a log line, because of the points.
    EXPECT_EQ(log.messages(LogCategory::providers),
              std::vector<std::string>{"Jolpica: dropped 1 unreadable driver standings"});

    // The constructors' table of the same document has nothing to show.
    EXPECT_FALSE(JolpicaMapper::standings(JolpicaMapper::Table::constructors, body, std::nullopt, now));
}

// The document lists second place first, so the expected order comes from sorting by position. Red
// Bull's code is RBR, where the first letters of the name would give RED, so the code cannot come
// from the name alone.
TEST(JolpicaMapper, ConstructorsTable) {
    const std::string body = standingsDocument(
        R"({"ConstructorStandings":[)"
        R"({"position":"2","points":"409","Constructor":)" +
        constructor("mercedes", "Mercedes") + "}," + R"({"position":"1","points":"860","Constructor":)" +
        constructor("red_bull", "Red Bull") + "}," + R"({"position":"3","points":"16","Constructor":)" +
        constructor("alfa", "Alfa Romeo") + "}]}");
    const auto table = JolpicaMapper::standings(JolpicaMapper::Table::constructors, body, std::nullopt,
                                                isoInstant("2024-08-01T00:00:00Z"));
    ASSERT_TRUE(table);
    EXPECT_EQ(table->id, "jolpica:f1-constructors");
    EXPECT_EQ(table->title, "F1 Constructors");
    EXPECT_FALSE(table->next);
    const std::vector<Standings::Row> expected{
        {1, "RBR", "Red Bull", 860},
        {2, "MER", "Mercedes", 409},
        {3, "ALF", "Alfa Romeo", 16},
    };
    EXPECT_EQ(table->rows, expected);
}

// When no row is left the result is no table at all rather than a table without rows. In the last
// case the only driver has empty points, and losing that one row loses the table.
TEST(JolpicaMapper, StandingsWithNothingToShow) {
    const Instant now = isoInstant("2024-08-01T00:00:00Z");
    struct Row {
        const char* name;
        std::string body;
    };
    const Row rows[] = {
        {"no list", standingsDocument("")},
        {"no standings in the first list, the second is not read",
         standingsDocument(R"({"season":"2024"},{"DriverStandings":[)" +
                           driverStanding("1", "1", driver("a", "AAA", "", "A")) + "]}")},
        {"no readable points",
         standingsDocument(R"({"DriverStandings":[)" + driverStanding("1", "", driver("a", "AAA", "", "A")) +
                           "]}")},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_FALSE(JolpicaMapper::standings(JolpicaMapper::Table::drivers, row.body, std::nullopt, now));
    }
}

// Teams and drivers are both drawn from the driver standings, so a team appears only through a
// driver who names it. Points do not matter here: Pérez has unreadable ones and is still found.
TEST(JolpicaMapper, TeamsAndDriversForTheSearch) {
    testing::LogCapture log;
    const std::string body = standingsDocument(
        R"({"DriverStandings":[)" +
        driverStanding("1", "575", driver("max_verstappen", "VER", "Max", "Verstappen"),
                       constructor("red_bull", "Red Bull")) +
        "," +
        driverStanding("2", "90", driver("lawson", "LAW", "Liam", "Lawson"),
                       constructor("red_bull", "Red Bull") + "," + constructor("new_team", "Nüw Team")) +
        "," +
        driverStanding("3", "bad", driver("perez", "PER", "Sergio", "Pérez"),
                       constructor("red_bull", "Red Bull")) +
        "," + driverStanding("4", "1", driver("doohan", "", "Jack", "Doohan")) + "," +
        driverStanding("5", "0", driver("x", "X1", "", "X"), R"({"constructorId":3})") + "," +
        R"({"points":"1"})" + "]}");

    const auto entities = JolpicaMapper::entities(body);
    // Teams come first, in the order they are first met, then the drivers. Lawson lists Red Bull
    // and then Nüw Team, and only the last one counts, so he is missing from Red Bull's drivers.
    // Doohan has no team and the last driver's constructor is unreadable, which leaves their code
    // alone as the second text. The entry without a driver gives nothing.
    const std::vector<EntityResult> expected{
        {"f1.team.red_bull", Sport::f1, Follow::Kind::team, "Red Bull", "VER · PER", {"RBR", "VER", "PER"}},
        {"f1.team.new_team", Sport::f1, Follow::Kind::team, "Nüw Team", "LAW", {"NUW", "LAW"}},
        {"f1.driver.max_verstappen",
         Sport::f1,
         Follow::Kind::player,
         "Max Verstappen",
         "Red Bull · VER",
         {"VER"}},
        {"f1.driver.lawson", Sport::f1, Follow::Kind::player, "Liam Lawson", "Nüw Team · LAW", {"LAW"}},
        {"f1.driver.perez", Sport::f1, Follow::Kind::player, "Sergio Pérez", "Red Bull · PER", {"PER"}},
        {"f1.driver.doohan", Sport::f1, Follow::Kind::player, "Jack Doohan", "DOO", {"DOO"}},
        {"f1.driver.x", Sport::f1, Follow::Kind::player, "X", "X1", {"X1"}},
    };
    EXPECT_EQ(entities, expected);
    // The search reads no dropped counts.
    EXPECT_TRUE(log.records().empty());

    // An empty list and a list with only constructor standings both give an empty vector. A
    // document without a StandingsTable throws instead.
    EXPECT_TRUE(JolpicaMapper::entities(standingsDocument("")).empty());
    EXPECT_TRUE(JolpicaMapper::entities(standingsDocument(R"({"ConstructorStandings":[]})")).empty());
}

} // namespace
} // namespace corvane
