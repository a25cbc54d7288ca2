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

std::vector<std::string> ids(const std::vector<SportEvent>& events) {
    std::vector<std::string> out;
    for (const auto& event : events)
        out.push_back(event.id);
    return out;
}

std::vector<int64_t> keys(const std::vector<OpenF1::Session>& sessions) {
    std::vector<int64_t> out;
    for (const auto& session : sessions)
        out.push_back(session.sessionKey);
    return out;
}

OpenF1::Session named(std::string name) {
    return openF1Session(1, std::move(name), "2026-05-03T17:00:00Z", "2026-05-03T19:00:00Z");
}

// A sprint weekend at Miami (meeting 1284), then the first practice of the next
// meeting (1285).
struct Weekend {
    OpenF1::Session fp1 = openF1Session(11, "Practice 1", "2026-05-01T16:30:00Z", "2026-05-01T17:30:00Z");
    OpenF1::Session sprintQuali =
        openF1Session(12, "Sprint Qualifying", "2026-05-01T20:30:00Z", "2026-05-01T21:14:00Z");
    OpenF1::Session sprint = openF1Session(13, "Sprint", "2026-05-02T16:00:00Z", "2026-05-02T17:00:00Z");
    OpenF1::Session quali = openF1Session(14, "Qualifying", "2026-05-02T20:00:00Z", "2026-05-02T21:00:00Z");
    OpenF1::Session race = openF1Session(15, "Race", "2026-05-03T17:00:00Z", "2026-05-03T19:00:00Z");
    OpenF1::Session nextFP1 =
        openF1Session(21, "Practice 1", "2026-05-22T17:30:00Z", "2026-05-22T18:30:00Z", 1285);

    // In no particular order: the mapper sorts them itself.
    std::vector<OpenF1::Session> all() const { return {race, nextFP1, quali, fp1, sprint, sprintQuali}; }
};

TEST(OpenF1Mapper, StagesAreTheEightSessionNamesInAnyLetterCase) {
    testing::ProcessLocaleGuard turkish("tr_TR.UTF-8");
    struct Row {
        const char* name;
        std::optional<Stage> stage;
    };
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
        SCOPED_TRACE(row.name);
        EXPECT_EQ(OpenF1Mapper::stage(named(row.name)), row.stage);
    }
    // The session type plays no part.
    OpenF1::Session typed = named("Day 2");
    typed.sessionType = "Race";
    EXPECT_FALSE(OpenF1Mapper::stage(typed));
}

TEST(OpenF1Mapper, UsableSessionsHaveAStageAreNotCancelledAndComeInStartOrder) {
    auto cancelledRace = openF1Session(1, "Race", "2026-05-03T17:00:00Z", "2026-05-03T19:00:00Z");
    cancelledRace.isCancelled = true;
    auto unflagged = openF1Session(2, "Qualifying", "2026-05-02T20:00:00Z", "2026-05-02T21:00:00Z");
    unflagged.isCancelled.reset();
    const auto testing = openF1Session(3, "Day 1", "2026-02-01T08:00:00Z", "2026-02-01T17:00:00Z");
    const auto sameStartA = openF1Session(4, "Practice 1", "2026-05-01T16:30:00Z", "2026-05-01T17:30:00Z");
    const auto sameStartB = openF1Session(5, "Practice 2", "2026-05-01T16:30:00Z", "2026-05-01T17:30:00Z");

    EXPECT_EQ(keys(OpenF1Mapper::usable({cancelledRace, unflagged, testing, sameStartB, sameStartA})),
              (std::vector<int64_t>{5, 4, 2}));
    EXPECT_EQ(keys(OpenF1Mapper::usable({sameStartA, sameStartB})), (std::vector<int64_t>{4, 5}));
    EXPECT_TRUE(OpenF1Mapper::usable({cancelledRace, testing}).empty());
}

TEST(OpenF1Mapper, ComingAndRunningSessions) {
    const Weekend w;
    const std::string fp1 = "openf1:f1-11-fp1";
    const std::string sq = "openf1:f1-12-sprint-quali";
    const std::string sprint = "openf1:f1-13-sprint";
    const std::string race = "openf1:f1-15-race";
    const std::string next = "openf1:f1-21-fp1";
    struct Row {
        const char* name;
        const char* now;
        std::set<int64_t> finished;
        std::set<int64_t> stillLive;
        std::vector<std::string> expected;
    };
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
        const auto events =
            OpenF1Mapper::upcoming(w.all(), row.finished, row.stillLive, {}, isoInstant(row.now));
        EXPECT_EQ(ids(events), row.expected);
    }
    EXPECT_TRUE(OpenF1Mapper::upcoming({}, {}, {}, {}, isoInstant("2026-05-01T00:00:00Z")).empty());
}

TEST(OpenF1Mapper, OnlyTheNextMeetingsRaceIsAdded) {
    Weekend w;
    // The next meeting's race is far off; Miami's race must not be taken for it.
    const auto nextRace = openF1Session(25, "Race", "2026-05-24T19:00:00Z", "2026-05-24T21:00:00Z", 1285);
    const auto events =
        OpenF1Mapper::upcoming({nextRace, w.nextFP1, w.race}, {}, {}, {}, isoInstant("2026-05-10T00:00:00Z"));
    EXPECT_EQ(ids(events), (std::vector<std::string>{"openf1:f1-21-fp1", "openf1:f1-25-race"}));

    // A cancelled race is no race.
    w.race.isCancelled = true;
    EXPECT_EQ(ids(OpenF1Mapper::upcoming(w.all(), {}, {}, {}, isoInstant("2026-05-02T10:00:00Z"))),
              (std::vector<std::string>{"openf1:f1-13-sprint"}));
}

TEST(OpenF1Mapper, EveryEventCarriesTheSessionsIdentity) {
    const Weekend w;
    const Instant now = isoInstant("2026-05-02T18:00:00Z");
    const auto events = OpenF1Mapper::upcoming(w.all(), {}, {}, {{1284, "Miami Grand Prix"}}, now);
    ASSERT_EQ(events.size(), 2u);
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
        auto race = w.race;
        race.countryName = row.countryName;
        const auto listed = OpenF1Mapper::upcoming({race}, {}, {}, row.names, now);
        ASSERT_EQ(listed.size(), 1u);
        EXPECT_EQ(listed[0].competition, row.competition);
    }
}

TEST(OpenF1Mapper, CodesComeFromTheCircuitTheCountryOrTheName) {
    struct Row {
        const char* name;
        std::optional<std::string> circuit;
        std::optional<std::string> countryCode;
        std::optional<std::string> countryName;
        const char* code;
    };
    const Row rows[] = {
        {"a known circuit", "Monte Carlo", "MON", "Monaco", "MON"},
        {"the country code", "Nowhere Ring", "usa", "United States", "USA"},
        {"the country's name", "Nowhere Ring", std::nullopt, "Österreich", "OST"},
        {"nothing known", std::nullopt, std::nullopt, std::nullopt, "F"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        auto race = openF1Session(1, "Race", "2026-05-03T17:00:00Z", "2026-05-03T19:00:00Z");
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

    const auto recorded = OpenF1Mapper::driverCodes(
        testing::openF1Rows<OpenF1::Driver>(testing::miamiData("drivers.json")).elements);
    EXPECT_EQ(recorded.size(), 22u);
    EXPECT_EQ(recorded.at(12), "ANT");
    EXPECT_EQ(recorded.at(1), "NOR");
}

} // namespace
} // namespace corvane
