#include "sports/demo/CricketReplay.h"

#include "tests/sports/demo/DemoFixtures.h"

#include <gtest/gtest.h>

namespace corvane {
namespace {

using Step = CricketDemoScript::Step;

const CricketScore& cricketOf(const ReplayState& state) {
    static const CricketScore none;
    const auto* score = state.score.as<CricketScore>();
    EXPECT_NE(score, nullptr);
    return score ? *score : none;
}

// The batters' names and the striker's mark, "Striker*" first.
std::vector<std::string> crease(const ReplayState& state) {
    std::vector<std::string> names;
    for (const auto& batter : cricketOf(state).batters)
        names.push_back(batter.name + (batter.onStrike ? "*" : ""));
    return names;
}

TEST(CricketReplay, BeforeTheFirstStepOnlyTheFirstInningsAndTargetShow) {
    CricketDemoScript script = testing::cricketScript();
    script.timeline = {{.at = 5, .status = "live"}, {.at = 6, .ball = "4"}};
    const ReplayState state = CricketReplay::state(script, 2.5);
    EXPECT_EQ(state, (ReplayState{
                         .status = EventStatus::live(),
                         .score = CricketScore{.innings = {{"AUS", 180, 6, 120, false}},
                                               .target = 181,
                                               .ballsPerInnings = 120},
                         .headline = std::nullopt,
                         .finishedAt = std::nullopt,
                         .dataTime = 2.5,
                     }));
}

TEST(CricketReplay, BreakBeforePlayHidesTheChaseUntilALiveStep) {
    CricketDemoScript script = testing::cricketScript();
    script.timeline = {
        {.at = 0, .status = "break", .reason = "Drinks"},
        {.at = 10, .ball = "6"}, // no status before play has begun: not bowled
        {.at = 30, .status = "live"},
    };
    const ReplayState before = CricketReplay::state(script, 10);
    EXPECT_EQ(before.status, EventStatus::break_("Drinks"));
    EXPECT_EQ(cricketOf(before).innings.size(), 1u);
    EXPECT_TRUE(cricketOf(before).batters.empty());
    EXPECT_EQ(cricketOf(before).bowler, std::nullopt);
    EXPECT_TRUE(cricketOf(before).recentBalls.empty());

    // The live step at exactly t applies; the ball before it stays unbowled.
    const ReplayState live = CricketReplay::state(script, 30);
    EXPECT_EQ(live.status, EventStatus::live());
    EXPECT_EQ(cricketOf(live).innings,
              (std::vector<CricketInnings>{{"AUS", 180, 6, 120, false}, {"IND", 100, 2, 60, false}}));
    EXPECT_EQ(cricketOf(live).batters, (std::vector<CricketBatter>{{"Striker", 30, 20, 3, 1, true},
                                                                   {"Partner", 10, 12, 1, 0, false}}));
    EXPECT_EQ(cricketOf(live).bowler, (CricketBowler{"Quick", 12, 20, 1}));
    EXPECT_TRUE(cricketOf(live).recentBalls.empty());

    // A break without a reason reads "Break"; the chase stays shown.
    script.timeline.push_back({.at = 40, .status = "break"});
    script.timeline.push_back({.at = 41, .status = "stumps"}); // unknown texts change nothing
    const ReplayState paused = CricketReplay::state(script, 45);
    EXPECT_EQ(paused.status, EventStatus::break_("Break"));
    EXPECT_EQ(cricketOf(paused).innings.size(), 2u);
}

TEST(CricketReplay, AnOverOfEveryKindOfBall) {
    CricketDemoScript script = testing::cricketScript();
    script.timeline = testing::liveThenBalls({"1", "4", "wd", "6", "0", "x", "W"});
    script.timeline.back().how = "c Smith b Quick";
    const ReplayState state = CricketReplay::state(script, 100);
    EXPECT_EQ(state, (ReplayState{
                         .status = EventStatus::live(),
                         .score =
                             CricketScore{
                                 .innings = {{"AUS", 180, 6, 120, false}, {"IND", 112, 3, 66, false}},
                                 .target = 181,
                                 .ballsPerInnings = 120,
                                 // The wicket fell to the last ball of the over, so the new
                                 // batter starts at the other end.
                                 .batters = {{"Striker", 31, 21, 3, 1, true}, {"Third", 0, 0, 0, 0, false}},
                                 .bowler = CricketBowler{"Quick", 18, 32, 2},
                                 .recentBalls = {"4", "wd", "6", "0", "x", "W"},
                                 .lastWicket = "Partner c Smith b Quick 20",
                             },
                         .dataTime = 100,
                     }));
}

TEST(CricketReplay, StrikeRotation) {
    struct Row {
        const char* name;
        std::vector<std::string> balls;
        std::vector<std::string> crease;
        std::string bowler;
        int64_t bowlerBalls;
    };
    const Row rows[] = {
        {"odd runs cross", {"3"}, {"Partner*", "Striker"}, "Quick", 13},
        {"even runs do not", {"2"}, {"Striker*", "Partner"}, "Quick", 13},
        {"a five crosses", {"5"}, {"Partner*", "Striker"}, "Quick", 13},
        {"a four does not", {"4"}, {"Striker*", "Partner"}, "Quick", 13},
        // A single off the sixth ball crosses, then the over ends and they change
        // ends again: the same batter faces the next over.
        {"a single off the last ball", {"0", "0", "0", "0", "0", "1"}, {"Striker*", "Partner"}, "Quick", 18},
        {"a dot off the last ball", {"0", "0", "0", "0", "0", "0"}, {"Partner*", "Striker"}, "Quick", 18},
        // At 66 balls the over is done; a wide opens the next over, charged to its
        // bowler, and does not count: the next legal ball is still its first.
        {"a wide opening an over", {"0", "0", "0", "0", "0", "0", "wd"}, {"Partner*", "Striker"}, "Spin", 6},
        {"the first legal ball after it",
         {"0", "0", "0", "0", "0", "0", "wd", "1"},
         {"Striker*", "Partner"},
         "Spin",
         7},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        CricketDemoScript script = testing::cricketScript();
        script.timeline = testing::liveThenBalls(row.balls);
        const ReplayState state = CricketReplay::state(script, 100);
        EXPECT_EQ(crease(state), row.crease);
        ASSERT_TRUE(cricketOf(state).bowler);
        EXPECT_EQ(cricketOf(state).bowler->name, row.bowler);
        EXPECT_EQ(cricketOf(state).bowler->balls, row.bowlerBalls);
    }
}

TEST(CricketReplay, BowlersFollowTheOverList) {
    CricketDemoScript script = testing::cricketScript();
    script.overBowlers = {"Quick", "New"}; // "New" has no figures yet; it bowls every later over
    script.timeline = testing::liveThenBalls(std::vector<std::string>(6 * 3 + 1, "0"));
    const ReplayState state = CricketReplay::state(script, 100);
    EXPECT_EQ(cricketOf(state).bowler, (CricketBowler{"New", 13, 0, 0}));

    // The over in progress at the start counts as the first: 62 balls bowled means
    // four balls of it are left for "Quick".
    script.chase.balls = 62;
    script.timeline = testing::liveThenBalls({"0", "0", "0", "0", "1"});
    EXPECT_EQ(cricketOf(CricketReplay::state(script, 4)).bowler, (CricketBowler{"Quick", 16, 20, 1}));
    EXPECT_EQ(cricketOf(CricketReplay::state(script, 5)).bowler, (CricketBowler{"New", 1, 1, 0}));

    // The first bowler without figures is not shown until the first ball.
    script.timeline = testing::liveThenBalls({"0"});
    script.overBowlers = {"Unknown"};
    EXPECT_EQ(cricketOf(CricketReplay::state(script, 0)).bowler, std::nullopt);
    EXPECT_EQ(cricketOf(CricketReplay::state(script, 1)).bowler, (CricketBowler{"Unknown", 1, 0, 0}));

    // With nobody to bowl, steps only change the status.
    script.overBowlers.clear();
    script.timeline = testing::liveThenBalls({"6", "6"});
    script.timeline.push_back({.at = 3, .status = "break", .reason = "Rain"});
    const ReplayState idle = CricketReplay::state(script, 10);
    EXPECT_EQ(idle.status, EventStatus::break_("Rain"));
    EXPECT_EQ(cricketOf(idle).innings.back(), (CricketInnings{"IND", 100, 2, 62, false}));
    EXPECT_TRUE(cricketOf(idle).recentBalls.empty());
    EXPECT_EQ(cricketOf(idle).bowler, std::nullopt);
}

TEST(CricketReplay, WicketsBringInTheNextBatterUntilNoneIsLeft) {
    CricketDemoScript script = testing::cricketScript();
    script.timeline = testing::liveThenBalls({"W", "W"});
    script.timeline[2].how = "lbw";
    const ReplayState state = CricketReplay::state(script, 100);
    // "Third" came in for "Striker" and was out second ball; with nobody left
    // to come in the dismissed batter stays, figures unchanged.
    EXPECT_EQ(cricketOf(state).batters,
              (std::vector<CricketBatter>{{"Third", 0, 0, 0, 0, true}, {"Partner", 10, 12, 1, 0, false}}));
    EXPECT_EQ(cricketOf(state).lastWicket, "Third lbw 0");
    EXPECT_EQ(cricketOf(state).innings.back().wickets, 4);
    EXPECT_EQ(cricketOf(CricketReplay::state(script, 1)).lastWicket, "Striker out 30");
}

TEST(CricketReplay, RecentBallsKeepTheLastSix) {
    CricketDemoScript script = testing::cricketScript();
    script.timeline = testing::liveThenBalls({"1", "2", "3", "wd", "0", "6", "4"});
    EXPECT_EQ(cricketOf(CricketReplay::state(script, 100)).recentBalls,
              (std::vector<std::string>{"2", "3", "wd", "0", "6", "4"}));
}

TEST(CricketReplay, Results) {
    struct Row {
        const char* name;
        CricketDemoScript::Innings chase;
        std::vector<std::string> balls;
        EventStatus status;
        std::optional<std::string> headline;
        std::optional<double> finishedAt;
    };
    const Row rows[] = {
        {"target reached", {"IND", 176, 5, 100}, {"1", "4"}, EventStatus::finished(), "IND won by 5 wkts", 2},
        {"a wide off the last ball with one needed",
         {"IND", 180, 9, 119},
         {"wd"},
         EventStatus::finished(),
         "IND won by 1 wkts",
         1},
        {"all out one short", {"IND", 180, 9, 100}, {"0", "W"}, EventStatus::finished(), "Match tied", 2},
        {"all out further behind",
         {"IND", 170, 9, 100},
         {"2", "W"},
         EventStatus::finished(),
         "AUS won by 8 runs",
         2},
        {"balls used up behind",
         {"IND", 170, 3, 119},
         {"1"},
         EventStatus::finished(),
         "AUS won by 9 runs",
         1},
        {"balls used up level", {"IND", 179, 3, 119}, {"1"}, EventStatus::finished(), "Match tied", 1},
        {"still going", {"IND", 170, 3, 100}, {"1"}, EventStatus::live(), std::nullopt, std::nullopt},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        CricketDemoScript script = testing::cricketScript();
        script.chase = row.chase;
        script.timeline = testing::liveThenBalls(row.balls);
        const ReplayState state = CricketReplay::state(script, 100);
        EXPECT_EQ(state.status, row.status);
        EXPECT_EQ(state.headline, row.headline);
        EXPECT_EQ(state.finishedAt, row.finishedAt);
        EXPECT_EQ(state.dataTime, 100);
    }
}

TEST(CricketReplay, NothingAppliesOnceTheMatchIsOver) {
    CricketDemoScript script = testing::cricketScript();
    script.chase = {"IND", 178, 4, 100};
    script.timeline = testing::liveThenBalls({"6", "4", "W"});
    script.timeline.push_back({.at = 10, .status = "break", .reason = "Presentation"});
    // Steps out of time order are skipped until their time, wherever they stand.
    script.timeline.insert(script.timeline.begin(), Step{.at = 50, .status = "break", .reason = "Late"});
    const ReplayState state = CricketReplay::state(script, 100);
    EXPECT_EQ(state.status, EventStatus::finished());
    EXPECT_EQ(state.finishedAt, 1);
    EXPECT_EQ(state.headline, "IND won by 6 wkts");
    EXPECT_EQ(cricketOf(state).innings.back(), (CricketInnings{"IND", 184, 4, 101, false}));
    EXPECT_EQ(cricketOf(state).recentBalls, (std::vector<std::string>{"6"}));
    EXPECT_EQ(state.dataTime, 100);

    // The late step sits first in the list: before its time the chase is on.
    EXPECT_EQ(CricketReplay::state(script, 0.5).status, EventStatus::live());
}

} // namespace
} // namespace corvane
