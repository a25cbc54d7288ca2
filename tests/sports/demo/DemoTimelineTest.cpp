/*
 * Checks the step from a moment in time to a snapshot of events and one table. The time since
 * start is split into a loop number, the start of that loop and the seconds t within it. A replay
 * runs on t minus its offset, and the times it yields are added back to the loop start plus the
 * offset. With the test scripts a loop lasts 1200 seconds and the chase, the match and the race
 * begin at 0, 100 and 200. Each snapshot is computed from the scripts, the start and the given
 * moment, so tests can ask for times in whatever order they like.
 */
#include "sports/demo/DemoTimeline.h"

#include "sports/demo/CricketReplay.h"
#include "sports/demo/RaceReplay.h"
#include "sports/demo/TennisReplay.h"
#include "tests/sports/demo/DemoFixtures.h"

#include <gtest/gtest.h>

namespace corvane {
namespace {

const Instant start{7.5e8};

TEST(DemoTimeline, LoopQuantities) {
    struct Row {
        const char* name;
        double elapsed;
        int64_t number;
        double loopStart;
        double t;
    };
    // With a loop of 1200, 2500 seconds hold two whole loops, so the number is 2, the loop starts
    // at 2400 and t is 100. Exactly 1200 already belongs to the next loop with t = 0, and a time
    // before the start is held at the start.
    const Row rows[] = {
        {"before the start", -50, 0, 0, 0},
        {"at the start", 0, 0, 0, 0},
        {"inside the first loop", 899.5, 0, 0, 899.5},
        {"one whole loop", 1200, 1, 1200, 0},
        {"inside the third", 2500, 2, 2400, 100},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const DemoTimeline::Loop loop = DemoTimeline::loop(1200, start, start + row.elapsed);
        EXPECT_EQ(loop, (DemoTimeline::Loop{row.number, start + row.loopStart, row.t}));
    }
    // Remainders stay inside the loop whatever the rounding.
    for (double elapsed : {0.3, 0.7, 1e9 + 0.1, 123456.789}) {
        // 0.1 has no exact binary form, and adding to 7.5e8 rounds again, so a plain subtraction
        // could give a remainder just below 0 or equal to the length. The range includes 0 and
        // excludes the length.
        const DemoTimeline::Loop loop = DemoTimeline::loop(0.1, start, start + elapsed);
        EXPECT_GE(loop.t, 0);
        EXPECT_LT(loop.t, 0.1);
    }
}

TEST(DemoTimeline, EveryFieldAtOneMoment) {
    const DemoScripts scripts = testing::demoScripts();
    const Instant now = start + 150; // the chase is over, the match too, the race not begun
    const DemoSnapshot snapshot = DemoTimeline::snapshot(scripts, start, now);

    // A replay takes seconds since its own beginning: 150 - 0 for the chase and 150 - 100 = 50 for
    // the match. finishedAt is on that same scale, so the match ends at 100 + 2 = 102 in the
    // snapshot below.
    const ReplayState chase = CricketReplay::state(scripts.cricket, 150);
    const ReplayState match = TennisReplay::state(scripts.tennis, 50);
    ASSERT_EQ(chase.finishedAt, 2);
    ASSERT_EQ(match.finishedAt, 2);

    const std::vector<Participant> cricketTeams{{"id.IND", "India", "IND", std::nullopt},
                                                {"id.AUS", "Australia", "AUS", std::nullopt}};
    // The order is part of the check: the three replays, then the upcoming fixtures, then the
    // results. A field left out of an entry must have its default in the snapshot too. updatedAt
    // is the current moment even for the chase, which ended long before.
    const std::vector<SportEvent> expected{
        {
            .id = "demo:cup-final#1",
            .sport = Sport::cricket,
            .competition = "Cup",
            .stage = "Final",
            .status = EventStatus::finished(start + 2),
            .participants = cricketTeams,
            .score = chase.score,
            .headline = "IND won by 5 wkts",
            .updatedAt = start + 150,
            .source = "demo",
        },
        {
            .id = "demo:open-final#1",
            .sport = Sport::tennis,
            .competition = "Open",
            .competitionCode = "OPN",
            .stage = "Final",
            .status = EventStatus::finished(start + 102),
            .participants = {{"id.SIN", "Jannik Sinner", "SIN", std::nullopt},
                             {"id.ALC", "Carlos Alcaraz", "ALC", std::nullopt}},
            .score = match.score,
            .headline = "SIN won",
            .updatedAt = start + 150,
            .source = "demo",
        },
        {
            .id = "demo:gp#1",
            .sport = Sport::f1,
            .competition = "Grand Prix",
            .competitionCode = "GPX",
            .status = EventStatus::scheduled(start + 200),
            .participants = {{"id.VER", "Max Verstappen", "VER", std::nullopt},
                             {"id.NOR", "Lando Norris", "NOR", std::nullopt}},
            .score = Score::none(),
            .updatedAt = now,
            .source = "demo",
        },
        {
            .id = "demo:derby",
            .sport = Sport::football,
            .competition = "League",
            .stage = "Round 3",
            .status = EventStatus::scheduled(start + 3600),
            .participants = {{"id.ARS", "Arsenal", "ARS", std::nullopt}},
            .updatedAt = now,
            .source = "demo",
        },
        {
            // Its start has passed within the loop; nothing moves it on.
            .id = "demo:soon",
            .sport = Sport::cricket,
            .competition = "Series",
            .status = EventStatus::scheduled(start + 50),
            .updatedAt = now,
            .source = "demo",
        },
        {
            .id = "demo:classic",
            .sport = Sport::football,
            .competition = "Cup",
            .status = EventStatus::finished(start - 7200),
            .participants = {{"id.LIV", "Liverpool", "LIV", std::nullopt},
                             {"id.MUN", "United", "MUN", std::nullopt}},
            .score = FootballScore{2, 1, std::nullopt},
            .updatedAt = now,
            .source = "demo",
        },
    };
    ASSERT_EQ(snapshot.events.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(expected[i].id);
        EXPECT_EQ(snapshot.events[i], expected[i]);
    }

    ASSERT_EQ(snapshot.standings.size(), 1u);
    // Places are counted from 1. The next race is given relative to the loop start, 48 hours
    // later, not relative to now.
    EXPECT_EQ(snapshot.standings[0],
              (Standings{
                  .id = "demo:drivers#1",
                  .sport = Sport::f1,
                  .title = "Drivers",
                  .rows = {{1, "VER", "Max Verstappen", 110}, {2, "NOR", "Lando Norris", 100}},
                  .next = Standings::NextEvent{"NXT", "Next Grand Prix", start + 48 * 3600},
                  .updatedAt = now,
                  .source = "demo",
              }));
}

TEST(DemoTimeline, ReplaysBeginAtTheirOffsets) {
    const DemoScripts scripts = testing::demoScripts();
    // Before the start the demo stands at its start: offset 0 is replayed, the rest scheduled.
    DemoSnapshot snapshot = DemoTimeline::snapshot(scripts, start, start - 30);
    EXPECT_EQ(snapshot.events[0].status, EventStatus::live());
    EXPECT_EQ(snapshot.events[0].id, "demo:cup-final#1");
    // The two update times differ on purpose. A replayed event takes its time from the loop, which
    // is held at the start, while the match has not begun and carries the moment passed in, 30
    // seconds before the start.
    EXPECT_EQ(snapshot.events[0].updatedAt, start);
    EXPECT_EQ(snapshot.events[1].status, EventStatus::scheduled(start + 100));
    EXPECT_EQ(snapshot.events[1].score, Score::none());
    EXPECT_EQ(snapshot.events[1].updatedAt, start - 30);

    // At exactly its offset the match is replayed from its first moment.
    snapshot = DemoTimeline::snapshot(scripts, start, start + 100);
    EXPECT_EQ(snapshot.events[1].status, EventStatus::live());
    EXPECT_EQ(snapshot.events[1].score, TennisReplay::state(scripts.tennis, 0).score);
    EXPECT_EQ(snapshot.events[1].updatedAt, start + 100);
}

TEST(DemoTimeline, RaceUpdateTimeStandsStillWhileFrozen) {
    const DemoScripts scripts = testing::demoScripts();
    // The race begins at 200, so these moments are its seconds 300, 310 and 329. Its update time
    // and lap stay as they were at 300, and both move on at second 330, which is 530 here.
    for (double t : {500.0, 510.0, 529.0}) {
        SCOPED_TRACE(t);
        const SportEvent race = DemoTimeline::snapshot(scripts, start, start + t).events[2];
        EXPECT_EQ(race.updatedAt, start + 500);
        EXPECT_EQ(race.score.as<RaceScore>()->lap, 1);
    }
    const SportEvent race = DemoTimeline::snapshot(scripts, start, start + 530).events[2];
    EXPECT_EQ(race.updatedAt, start + 530);
    EXPECT_EQ(race.score.as<RaceScore>()->lap, 2);
}

TEST(DemoTimeline, TableTurnsAfterTheRaceFinishAndBackInTheNextLoop) {
    const DemoScripts scripts = testing::demoScripts();
    struct Row {
        double elapsed;
        const char* id;
        std::vector<std::string> codes;
        const char* raceStatus;
    };
    // The race lasts 900 seconds from its offset of 200, so the table turns at 1100 and not a
    // second earlier. It keeps the new order up to 1199.99; at 1200 the second loop begins with
    // the old order and a new id.
    const Row rows[] = {
        {0, "demo:drivers#1", {"VER", "NOR"}, "scheduled"},
        {200 + 899, "demo:drivers#1", {"VER", "NOR"}, "live"},
        {200 + 900, "demo:drivers#1", {"NOR", "VER"}, "finished"},
        {1199.99, "demo:drivers#1", {"NOR", "VER"}, "finished"},
        {1200, "demo:drivers#2", {"VER", "NOR"}, "scheduled"},
        {1200 + 200 + 899, "demo:drivers#2", {"VER", "NOR"}, "live"},
        {1200 + 200 + 900, "demo:drivers#2", {"NOR", "VER"}, "finished"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.elapsed);
        const DemoSnapshot snapshot = DemoTimeline::snapshot(scripts, start, start + row.elapsed);
        ASSERT_EQ(snapshot.standings.size(), 1u);
        const Standings& table = snapshot.standings[0];
        EXPECT_EQ(table.id, row.id);
        std::vector<std::string> codes;
        for (const auto& r : table.rows)
            codes.push_back(r.code);
        EXPECT_EQ(codes, row.codes);
        const EventStatus& race = snapshot.events[2].status;
        // A row marked "live" is covered as well: it requires both checks to give false.
        EXPECT_EQ(race.is<EventStatus::Finished>(), std::string(row.raceStatus) == "finished");
        EXPECT_EQ(race.is<EventStatus::Scheduled>(), std::string(row.raceStatus) == "scheduled");
    }

    // The points decide the order, not the file; with equal points the file's
    // order stands.
    DemoScripts level = scripts;
    // The leader is listed last and the other two are level on 125, so this needs a sort by points
    // that is stable. NOR stays ahead of LEC as in the list, and they get places 2 and 3 instead
    // of sharing one.
    level.race.standings.after = {
        {"NOR", "Lando Norris", 125}, {"LEC", "Charles Leclerc", 125}, {"VER", "Max Verstappen", 130}};
    const Standings table = DemoTimeline::snapshot(level, start, start + 200 + 900).standings[0];
    EXPECT_EQ(table.rows, (std::vector<Standings::Row>{{1, "VER", "Max Verstappen", 130},
                                                       {2, "NOR", "Lando Norris", 125},
                                                       {3, "LEC", "Charles Leclerc", 125}}));
    EXPECT_EQ(table.updatedAt, start + 200 + 900);
}

TEST(DemoTimeline, EachLoopLooksLikeFreshEvents) {
    const DemoScripts scripts = testing::demoScripts();
    const DemoSnapshot first = DemoTimeline::snapshot(scripts, start, start + 150);
    const DemoSnapshot third = DemoTimeline::snapshot(scripts, start, start + 2400 + 150);
    ASSERT_EQ(first.events.size(), 6u);
    ASSERT_EQ(third.events.size(), 6u);

    // Second 2550 is in loop number 2, and ids count from 1, hence #3. The fixtures and the result
    // have no suffix and keep their ids from loop to loop.
    const std::vector<std::string> ids{"demo:cup-final#3", "demo:open-final#3", "demo:gp#3",
                                       "demo:derby",       "demo:soon",         "demo:classic"};
    for (size_t i = 0; i < ids.size(); ++i) {
        SCOPED_TRACE(ids[i]);
        EXPECT_EQ(third.events[i].id, ids[i]);
        // Apart from ids and times, the third loop repeats the first.
        SportEvent again = third.events[i];
        // A status holds absolute times, so it differs between loops even when the event is the
        // same. Three of the statuses are checked one by one after the loop.
        again.id = first.events[i].id;
        again.status = first.events[i].status;
        again.updatedAt = first.events[i].updatedAt;
        EXPECT_EQ(again, first.events[i]);
    }
    EXPECT_EQ(third.events[0].status, EventStatus::finished(start + 2400 + 2));
    EXPECT_EQ(third.events[3].status, EventStatus::scheduled(start + 2400 + 3600));
    // Results move with the loop as well: the classic is placed 7200 seconds before the current
    // loop start, here at start - 4800, so its age is the same at the same point of each loop.
    EXPECT_EQ(third.events[5].status, EventStatus::finished(start + 2400 - 7200));
    EXPECT_EQ(third.standings[0].id, "demo:drivers#3");
    EXPECT_EQ(third.standings[0].next->start, start + 2400 + 48 * 3600);
}

} // namespace
} // namespace corvane
