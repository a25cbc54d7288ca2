/*
 * Puts recorded Jolpica documents through the mapper's functions and compares what comes out,
 * value by value. There is no network, clock or kept state: a function gets the document's text or
 * the decoded races, and the present time as an argument where it matters. races() turns a
 * calendar into rounds, from which sessions, coming events, the next race and the need for a
 * result are worked out; result(), standings() and entities() read their document directly.
 */
#include "sports/providers/jolpica/JolpicaMapper.h"

#include "engine/http/SourceError.h"
#include "tests/sports/providers/jolpica/JolpicaFixtures.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TestData.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

// The mapping over responses the real service sent (tests/data/realdata/jolpica).

namespace corvane {
namespace {

using testing::isoInstant;

std::string realData(const std::string& name) {
    return testing::readTestData("realdata/jolpica/" + name);
}

// The names come in the order the mapper gives the sessions, so comparing them checks the
// timetable and not just the set of stages.
std::vector<std::string> stages(const std::vector<JolpicaMapper::Session>& sessions) {
    std::vector<std::string> out;
    for (const auto& s : sessions)
        out.push_back(s.name);
    return out;
}

// Returns a reference into the list passed in, so the list has to be a named variable that lives
// as long as the reference is used. Round numbers are compared as text, without conversion.
const Jolpica::Race& round(const std::vector<Jolpica::Race>& races, const std::string& number) {
    const auto found = std::find_if(races.begin(), races.end(),
                                    [&](const Jolpica::Race& race) { return race.round == number; });
    if (found == races.end())
        throw std::runtime_error("no round " + number);
    return *found;
}

// Turns an outcome into text so that one comparison covers three cases: the message of a malformed
// document, the description of another source error, or a fixed text when nothing was thrown.
std::string malformedText(const std::function<void()>& body) {
    try {
        body();
    } catch (const SourceError& error) {
        if (const auto* malformed = error.as<SourceError::Malformed>())
            return malformed->message;
        return error.description();
    }
    return "(no error)";
}

// Every file through every reading that applies to it, with what it must give.
TEST(JolpicaRealData, EveryFileMapsWithoutLosingAnything) {
    struct Row {
        const char* file;
        int races;      // races decoded, -1 when the document has no race table
        bool result;    // whether it holds a race result
        int driverRows; // rows of the drivers' table, -1 without a standings table
        // Goes with driverRows: both are -1 when there is no standings table, but the test looks
        // at driverRows alone to decide which checks apply.
        int constructorRows;
    };
    // A document here holds a race table, a standings table or neither, and the last two files
    // hold neither, so both kinds of reading have to fail on them. A zero differs from -1: the
    // table is there, with nothing of that kind in it.
    const Row rows[] = {
        {"current.json", 22, false, -1, -1},
        {"races-2024-api-capture.json", 24, false, -1, -1},
        {"last.json", 1, false, -1, -1},
        {"next.json", 1, false, -1, -1},
        {"round-99-empty.json", 0, false, -1, -1},
        {"last-results.json", 1, true, -1, -1},
        {"last-results-ergast-2023.json", 1, true, -1, -1},
        {"driverstandings.json", -1, false, 22, 0},
        {"constructorstandings.json", -1, false, 0, 10},
        {"drivers.json", -1, false, -1, -1},
        {"constructors.json", -1, false, -1, -1},
    };
    const Instant now = isoInstant("2024-01-01T00:00:00Z");
    for (const auto& row : rows) {
        SCOPED_TRACE(row.file);
        testing::LogCapture log;
        const std::string body = realData(row.file);

        if (row.races >= 0) {
            EXPECT_EQ(JolpicaMapper::races(body).size(), static_cast<size_t>(row.races));
            // A race table without a result is a normal answer and gives an empty optional; an
            // error is kept for a document with no race table.
            EXPECT_EQ(JolpicaMapper::result(body, now).has_value(), row.result);
        } else {
            EXPECT_EQ(malformedText([&] { JolpicaMapper::races(body); }), "no RaceTable");
            EXPECT_EQ(malformedText([&] { JolpicaMapper::result(body, now); }), "no RaceTable");
        }

        if (row.driverRows >= 0) {
            // Both tables are read from the same document. Asking for the one it does not hold is
            // not an error, and a missing table and one with no rows are counted alike as 0.
            const auto drivers =
                JolpicaMapper::standings(JolpicaMapper::Table::drivers, body, std::nullopt, now);
            const auto constructors =
                JolpicaMapper::standings(JolpicaMapper::Table::constructors, body, std::nullopt, now);
            EXPECT_EQ(drivers ? drivers->rows.size() : 0u, static_cast<size_t>(row.driverRows));
            EXPECT_EQ(constructors ? constructors->rows.size() : 0u,
                      static_cast<size_t>(row.constructorRows));
            // The teams of the grid are derived from the drivers' rows as well, so the
            // constructors' document, which has teams but no drivers, gives an empty grid.
            EXPECT_EQ(JolpicaMapper::entities(body).empty(), row.driverRows == 0);
        } else {
            EXPECT_EQ(malformedText([&] {
                          JolpicaMapper::standings(JolpicaMapper::Table::drivers, body, std::nullopt, now);
                      }),
                      "no StandingsTable");
            EXPECT_EQ(malformedText([&] { JolpicaMapper::entities(body); }), "no StandingsTable");
        }
        // Nothing in the real documents is unreadable.
        EXPECT_TRUE(log.records().empty());
    }
}

TEST(JolpicaRealData, SprintWeekendOfTheCurrentCalendar) {
    const auto races = JolpicaMapper::races(realData("races-2024-api-capture.json"));
    const Jolpica::Race& china = round(races, "5");
    const auto weekend = JolpicaMapper::sessions(china);
    EXPECT_EQ(stages(weekend), (std::vector<std::string>{"FP1", "Sprint Quali", "Sprint", "Quali", "Race"}));
    EXPECT_EQ(weekend[1].start, isoInstant("2024-04-19T07:30:00Z"));
    EXPECT_EQ(weekend[2].start, isoInstant("2024-04-20T03:00:00Z"));

    // Every sprint weekend of the season has the same shape; the others have three practices.
    int sprints = 0;
    for (const auto& race : races) {
        SCOPED_TRACE(race.raceName);
        const auto sessions = stages(JolpicaMapper::sessions(race));
        if (race.sprint) {
            ++sprints;
            EXPECT_EQ(sessions, (std::vector<std::string>{"FP1", "Sprint Quali", "Sprint", "Quali", "Race"}));
        } else {
            EXPECT_EQ(sessions, (std::vector<std::string>{"FP1", "FP2", "FP3", "Quali", "Race"}));
        }
    }
    EXPECT_EQ(sprints, 6);

    // Friday morning in Shanghai: sprint qualifying is next, then the race.
    const Instant now = isoInstant("2024-04-19T05:00:00Z");
    // First practice has begun and sprint qualifying starts at 07:30, two and a half hours away.
    // The list holds the next session and the race, so the sprint and qualifying between them are
    // left out.
    const auto events = JolpicaMapper::upcoming(races, now);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].id, "jolpica:f1-2024-5-sprint-quali");
    EXPECT_EQ(events[0].stage, "Sprint Quali");
    EXPECT_EQ(events[0].status, EventStatus::scheduled(isoInstant("2024-04-19T07:30:00Z")));
    EXPECT_EQ(events[1].id, "jolpica:f1-2024-5-race");
    EXPECT_EQ(events[1].competition, "Chinese Grand Prix");
    EXPECT_EQ(events[1].competitionCode, "CHN");
    EXPECT_EQ(events[1].matchURL, Url::parse("https://en.wikipedia.org/wiki/2024_Chinese_Grand_Prix"));
    // The Japanese race was run two weeks before: no result is looked for.
    EXPECT_FALSE(JolpicaMapper::wantsResult(races, now));

    const auto next = JolpicaMapper::nextEvent(races, now);
    ASSERT_TRUE(next);
    // The next event is the race itself, starting on 21 April at 07:00, not the sprint qualifying
    // that comes before it.
    EXPECT_EQ(*next, (Standings::NextEvent{"CHN", "Chinese Grand Prix", isoInstant("2024-04-21T07:00:00Z")}));

    // Names with accents are kept as sent.
    const Jolpica::Race& brazil = round(races, "21");
    EXPECT_EQ(brazil.raceName, "São Paulo Grand Prix");
    EXPECT_EQ(JolpicaMapper::nextEvent(races, isoInstant("2024-11-01T00:00:00Z"))->code, "BRA");
}

TEST(JolpicaRealData, TheOlderCalendarAroundARaceWeekend) {
    const auto races = JolpicaMapper::races(realData("current.json"));
    EXPECT_EQ(stages(JolpicaMapper::sessions(round(races, "1"))),
              (std::vector<std::string>{"FP1", "FP2", "FP3", "Quali", "Race"}));
    // The older service filed the sprint shootout as the second practice, on Saturday.
    EXPECT_EQ(stages(JolpicaMapper::sessions(round(races, "4"))),
              (std::vector<std::string>{"FP1", "Quali", "FP2", "Sprint", "Race"}));

    // Two hours into the Austrian race: still the current round, nothing coming, result wanted.
    Instant now = isoInstant("2023-07-02T15:00:00Z");
    // Round 9 started at 13:00 and stays current for three hours. With its sessions all begun the
    // list is empty; the mapper does not reach ahead to round 10 yet.
    EXPECT_TRUE(JolpicaMapper::upcoming(races, now).empty());
    EXPECT_TRUE(JolpicaMapper::wantsResult(races, now));
    EXPECT_EQ(JolpicaMapper::nextEvent(races, now)->code, "AUT");

    // Three hours after its start the British round is current.
    now = isoInstant("2023-07-02T16:00:00Z");
    // At exactly three hours the round has changed, so the limit itself already belongs to the
    // next round.
    const auto events = JolpicaMapper::upcoming(races, now);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].id, "jolpica:f1-2023-10-fp1");
    EXPECT_EQ(events[1].id, "jolpica:f1-2023-10-race");
    EXPECT_EQ(events[1].competitionCode, "GBR");
    // The result stays wanted after the round has moved on, because it is looked for over a longer
    // time than the three hours a round stays current. The check below is 11 hours and a second
    // after the start, when that time is over.
    EXPECT_TRUE(JolpicaMapper::wantsResult(races, now));
    EXPECT_FALSE(JolpicaMapper::wantsResult(races, isoInstant("2023-07-03T00:00:01Z")));

    // After the season's last race there is nothing to show.
    now = isoInstant("2023-11-26T16:00:00Z");
    // The last race began at 13:00, and again three hours end the round; with no later round there
    // is none to take its place.
    EXPECT_FALSE(JolpicaMapper::currentRound(races, now));
    EXPECT_TRUE(JolpicaMapper::upcoming(races, now).empty());
    EXPECT_FALSE(JolpicaMapper::nextEvent(races, now));

    // The single-race documents and the empty round.
    EXPECT_EQ(JolpicaMapper::races(realData("last.json")).at(0).raceName, "Abu Dhabi Grand Prix");
    const auto next = JolpicaMapper::races(realData("next.json"));
    EXPECT_EQ(JolpicaMapper::upcoming(next, isoInstant("2024-02-01T00:00:00Z")).at(0).id,
              "jolpica:f1-2024-1-fp1");
    const auto empty = JolpicaMapper::races(realData("round-99-empty.json"));
    EXPECT_TRUE(JolpicaMapper::upcoming(empty, now).empty());
    EXPECT_FALSE(JolpicaMapper::wantsResult(empty, now));
}

TEST(JolpicaRealData, TheAustrianResultInBothForms) {
    const Instant now = isoInstant("2023-07-02T15:00:00Z");
    const auto current = JolpicaMapper::result(realData("last-results.json"), now);
    const auto older = JolpicaMapper::result(realData("last-results-ergast-2023.json"), now);
    ASSERT_TRUE(current);
    ASSERT_TRUE(older);

    for (const auto* event : {&*current, &*older}) {
        EXPECT_EQ(event->id, "jolpica:f1-2023-9-race");
        EXPECT_EQ(event->headline, "VER wins");
        EXPECT_EQ(event->competition, "Austrian Grand Prix");
        EXPECT_EQ(event->competitionCode, "AUT");
        EXPECT_EQ(event->stage, "Race");
        // The end is the start plus the winner's time: 5133.607 s is 1:25:33.607, so 13:00:00
        // becomes 14:25:33.607.
        EXPECT_EQ(event->status, EventStatus::finished(isoInstant("2023-07-02T13:00:00Z") + 5133.607));
        EXPECT_EQ(event->matchURL, Url::parse("https://en.wikipedia.org/wiki/2023_Austrian_Grand_Prix"));
    }

    const RaceScore& score = *current->score.as<RaceScore>();
    EXPECT_EQ(score.lap, 71);
    EXPECT_EQ(score.totalLaps, 71);
    // Hülkenberg retired ("R") and is left out.
    ASSERT_EQ(score.order.size(), 19u);
    EXPECT_EQ(score.order[0], (RacePosition{1, "VER", RaceGap::leader()}));
    EXPECT_EQ(score.order[1], (RacePosition{2, "LEC", RaceGap::seconds(5.155)}));
    EXPECT_EQ(score.order[10], (RacePosition{11, "ALB", RaceGap::seconds(79.767)}));
    // Zhou finished a lap down; his "+24.633" is the time for his own 70 laps.
    EXPECT_EQ(score.order[11], (RacePosition{12, "ZHO", RaceGap::laps(1)}));
    // From index 11 to the last, 18, the drivers are a lap down, so not one of them may carry a
    // gap in seconds.
    for (size_t index = 11; index < score.order.size(); ++index) {
        SCOPED_TRACE(score.order[index].driver);
        EXPECT_EQ(score.order[index].gap, RaceGap::laps(1));
    }
    // The older form says "+1 Lap" in the status and sends no time: the same order and gaps.
    EXPECT_EQ(*older->score.as<RaceScore>(), score);
}

TEST(JolpicaRealData, BothChampionshipTablesAndTheGrid) {
    const Instant now = isoInstant("2024-01-01T00:00:00Z");
    // The next race is supplied by the caller and passed through unchanged; it is not read from
    // the standings document.
    const Standings::NextEvent next{"BHR", "Bahrain Grand Prix", isoInstant("2024-03-02T15:00:00Z")};

    const auto drivers =
        JolpicaMapper::standings(JolpicaMapper::Table::drivers, realData("driverstandings.json"), next, now);
    ASSERT_TRUE(drivers);
    EXPECT_EQ(drivers->title, "F1 Drivers");
    EXPECT_EQ(drivers->next, next);
    EXPECT_EQ(drivers->rows.at(0), (Standings::Row{1, "VER", "Max Verstappen", 575}));
    EXPECT_EQ(drivers->rows.at(1), (Standings::Row{2, "PER", "Sergio Pérez", 285}));
    EXPECT_EQ(drivers->rows.at(21), (Standings::Row{22, "DEV", "Nyck de Vries", 0}));

    const auto constructors = JolpicaMapper::standings(
        JolpicaMapper::Table::constructors, realData("constructorstandings.json"), std::nullopt, now);
    ASSERT_TRUE(constructors);
    EXPECT_EQ(constructors->title, "F1 Constructors");
    EXPECT_FALSE(constructors->next);
    EXPECT_EQ(constructors->rows.at(0), (Standings::Row{1, "RBR", "Red Bull", 860}));
    EXPECT_EQ(constructors->rows.at(9), (Standings::Row{10, "HAA", "Haas F1 Team", 12}));

    const auto grid = JolpicaMapper::entities(realData("driverstandings.json"));
    ASSERT_EQ(grid.size(), 32u); // ten teams, then 22 drivers
    // A team's detail joins the codes of its drivers, and its list of codes begins with the team's
    // own, followed by the same drivers.
    EXPECT_EQ(grid[0], (EntityResult{"f1.team.red_bull",
                                     Sport::f1,
                                     Follow::Kind::team,
                                     "Red Bull",
                                     "VER · PER",
                                     {"RBR", "VER", "PER"}}));
    const auto alphaTauri = std::find_if(grid.begin(), grid.end(),
                                         [](const EntityResult& e) { return e.id == "f1.team.alphatauri"; });
    ASSERT_NE(alphaTauri, grid.end());
    EXPECT_EQ(alphaTauri->detail, "TSU · RIC · LAW · DEV");
    // Drivers begin at index 10, right after the ten teams, in table order: the leader is here,
    // and index 25 below is the 16th in the table.
    EXPECT_EQ(grid[10], (EntityResult{"f1.driver.max_verstappen",
                                      Sport::f1,
                                      Follow::Kind::player,
                                      "Max Verstappen",
                                      "Red Bull · VER",
                                      {"VER"}}));
    EXPECT_EQ(grid[25].name, "Nico Hülkenberg");
    EXPECT_EQ(grid[25].detail, "Haas F1 Team · HUL");
}

} // namespace
} // namespace corvane
