/*
 * Plays tennis points through TennisReplay and checks how they add up to games, sets, tiebreaks
 * and a finished match. A test sets a starting score and a string of point winners, then asks for
 * the state at a time; 100 lies after all the steps used here, so it gives the final score. Points
 * are plain counts, so 3 stands for 40 and 4-3 is advantage. Player A is index 0 and B is index 1,
 * both in the score pairs and as server.
 */
#include "sports/demo/TennisReplay.h"

#include "tests/sports/demo/DemoFixtures.h"

#include <gtest/gtest.h>

namespace corvane {
namespace {

using State = TennisDemoScript::State;
using Step = TennisDemoScript::Step;

// The reference points into the given state. Callers that pass a temporary must copy the score or
// use it within the same expression, as the tests below do.
const TennisScore& tennisOf(const ReplayState& state) {
    static const TennisScore none;
    const auto* score = state.score.as<TennisScore>();
    EXPECT_NE(score, nullptr);
    return score ? *score : none;
}

// The steps fall one second apart from second 1, so the nth letter is played at second n. A letter
// other than A counts for B, as the "xyzw" row below relies on.
TennisDemoScript startingAt(State start, std::string_view winners) {
    TennisDemoScript script = testing::tennisScript();
    script.start = std::move(start);
    script.timeline = testing::pointSteps(winners);
    return script;
}

TEST(TennisReplay, StartsFromTheScriptsScore) {
    // Only the first two numbers of a set or of the points are kept: the 99 and the 7 disappear.
    // At 0.5 the point at second 1 has not been played.
    const TennisDemoScript script = startingAt({{{6, 4, 99}, {2, 3}}, 1, std::vector<int64_t>{2, 1, 7}}, "A");
    EXPECT_EQ(TennisReplay::state(script, 0.5),
              (ReplayState{
                  .status = EventStatus::live(),
                  .score = TennisScore{{{6, 4}, {2, 3}}, 1, std::vector<int64_t>{2, 1}, false, 3},
                  .dataTime = 0.5,
              }));
    // Without points the game starts at 0-0.
    EXPECT_EQ(tennisOf(TennisReplay::state(startingAt({{{0, 0}}, 0, std::nullopt}, ""), 0)).points,
              (std::vector<int64_t>{0, 0}));
}

TEST(TennisReplay, GamesAndSets) {
    struct Row {
        const char* name;
        State start;
        std::string_view points;
        std::vector<TennisSet> sets;
        int64_t server;
        std::vector<int64_t> score;
    };
    // A game takes at least four points and a lead of two. From 3-3, "AA" makes 5-3 and wins it,
    // while "AB" makes 4-4, which is kept as it is and not turned back into 3-3. Each finished
    // game passes the serve to the other player, and a finished set is followed by a new 0-0 one
    // while the match goes on.
    const Row rows[] = {
        {"deuce to advantage", {{{0, 0}}, 0, std::vector<int64_t>{3, 3}}, "A", {{0, 0}}, 0, {4, 3}},
        {"advantage to game", {{{0, 0}}, 0, std::vector<int64_t>{3, 3}}, "AA", {{1, 0}}, 1, {0, 0}},
        {"advantage lost", {{{0, 0}}, 0, std::vector<int64_t>{3, 3}}, "AB", {{0, 0}}, 0, {4, 4}},
        {"a love game to B", {{{2, 2}}, 1, std::nullopt}, "xyzw", {{2, 3}}, 0, {0, 0}},
        {"7-5 completes the set",
         {{{6, 5}}, 0, std::vector<int64_t>{3, 0}},
         "A",
         {{7, 5}, {0, 0}},
         1,
         {0, 0}},
        {"6-4 completes the set",
         {{{5, 4}}, 1, std::vector<int64_t>{3, 1}},
         "A",
         {{6, 4}, {0, 0}},
         0,
         {0, 0}},
        {"6-5 does not", {{{5, 5}}, 1, std::vector<int64_t>{0, 3}}, "B", {{5, 6}}, 0, {0, 0}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const TennisScore score = tennisOf(TennisReplay::state(startingAt(row.start, row.points), 100));
        EXPECT_EQ(score.sets, row.sets);
        EXPECT_EQ(score.server, row.server);
        EXPECT_EQ(score.points, row.score);
        EXPECT_FALSE(score.inTiebreak);
    }
}

TEST(TennisReplay, TiebreakServingAndWinning) {
    // 5-5, A serving: A holds, B holds, and the set goes to a tiebreak that A, due
    // to serve the thirteenth game, opens.
    TennisDemoScript script = startingAt({{{5, 5}}, 0, std::nullopt}, "AAAA"
                                                                      "BBBB");
    TennisScore score = tennisOf(TennisReplay::state(script, 100));
    EXPECT_EQ(score.sets, (std::vector<TennisSet>{{6, 6}}));
    EXPECT_TRUE(score.inTiebreak);
    // Two games have been played since A served at 5-5, so the serve has changed hands twice and
    // is back with A.
    EXPECT_EQ(score.server, 0);

    // The serve changes after the first point, then after every second point.
    const std::vector<int64_t> servers{1, 1, 0, 0, 1, 1, 0};
    script.timeline = testing::pointSteps("AAAA"
                                          "BBBB"
                                          "ABABABA");
    // The first eight points reach 6-6, so second 9 + i is the state after i + 1 tiebreak points.
    // After one and two points B serves, after three and four A does.
    for (size_t i = 0; i < servers.size(); ++i) {
        SCOPED_TRACE(i);
        score = tennisOf(TennisReplay::state(script, 9 + static_cast<double>(i)));
        EXPECT_EQ(score.server, servers[i]);
        EXPECT_TRUE(score.inTiebreak);
    }
    // The score is still the last sample, taken at second 15 with all seven tiebreak points
    // played.
    EXPECT_EQ(score.points, (std::vector<int64_t>{4, 3}));

    // 6-5 in the tiebreak is not enough; 7-5 takes the set 7-6 and the player who
    // received first in the tiebreak serves the next game.
    script.timeline = testing::pointSteps("AAAA"
                                          "BBBB"
                                          "AAAAA"
                                          "BBBBB"
                                          "A");
    score = tennisOf(TennisReplay::state(script, 100));
    EXPECT_TRUE(score.inTiebreak);
    EXPECT_EQ(score.points, (std::vector<int64_t>{6, 5}));
    script.timeline = testing::pointSteps("AAAA"
                                          "BBBB"
                                          "AAAAA"
                                          "BBBBB"
                                          "AA");
    const ReplayState state = TennisReplay::state(script, 100);
    // Twelve tiebreak points would bring the rotation back to A, but the next game goes by who
    // opened the tiebreak. A did, so B serves. The new set starts outside a tiebreak.
    EXPECT_EQ(tennisOf(state), (TennisScore{{{7, 6}, {0, 0}}, 1, std::vector<int64_t>{0, 0}, false, 3}));
    EXPECT_EQ(state.status, EventStatus::live());
}

TEST(TennisReplay, DecidingSetTiebreakGoesToTen) {
    // Best of three, one set each, 6-6 in the third: a tiebreak to 10.
    TennisDemoScript script = startingAt({{{6, 4}, {4, 6}, {6, 5}}, 1, std::nullopt}, "BBBB");
    // B holds serve from 6-5 down, which makes 6-6.
    EXPECT_TRUE(tennisOf(TennisReplay::state(script, 100)).inTiebreak);

    script.timeline = testing::pointSteps("BBBB"
                                          "AAAAAAA"
                                          "BBBBB");
    TennisScore score = tennisOf(TennisReplay::state(script, 100));
    EXPECT_TRUE(score.inTiebreak) << "7-5 does not end a deciding tiebreak";
    EXPECT_EQ(score.points, (std::vector<int64_t>{7, 5}));

    script.timeline = testing::pointSteps("BBBB"
                                          "AAAAAAAAA"
                                          "BBBBBBBBB"
                                          "A");
    score = tennisOf(TennisReplay::state(script, 100));
    // Nine points each and one more for A. In an ordinary tiebreak 10-9 would not be enough
    // either, so the next block adds the point that makes 11-9.
    EXPECT_EQ(score.points, (std::vector<int64_t>{10, 9})) << "ten points but no lead of two";

    script.timeline = testing::pointSteps("BBBB"
                                          "AAAAAAAAA"
                                          "BBBBBBBBB"
                                          "AA");
    const ReplayState state = TennisReplay::state(script, 100);
    EXPECT_EQ(state.status, EventStatus::finished());
    EXPECT_EQ(state.headline, "SIN won");
    // The tiebreak adds a single game to the set, 7-6, and no new set is opened once the match is
    // won.
    EXPECT_EQ(tennisOf(state).sets, (std::vector<TennisSet>{{6, 4}, {4, 6}, {7, 6}}));
}

TEST(TennisReplay, MatchEndsWhenTheWinnerHasMoreThanHalfTheSets) {
    // Best of three: A serves for the second set at 5-4, 40-0.
    TennisDemoScript script = startingAt({{{3, 6}, {5, 4}}, 0, std::vector<int64_t>{3, 0}}, "A");
    ReplayState state = TennisReplay::state(script, 100);
    EXPECT_EQ(state.status, EventStatus::live()) << "one set each: a third set starts";
    EXPECT_EQ(tennisOf(state).sets, (std::vector<TennisSet>{{3, 6}, {6, 4}, {0, 0}}));

    // Only the sets are replaced. The server, the 3-0 in points and A's point at second 1 remain,
    // so that point now wins a second set and the match.
    script.start.sets = {{6, 3}, {5, 4}};
    // On a live match these two steps would add a point, start a break and reset the score, so
    // they show that a finished match ignores all three.
    script.timeline.push_back({.at = 4, .point = "B", .status = "break", .reason = "Ceremony"});
    script.timeline.push_back({.at = 5, .jump = State{{{0, 0}}, 0, std::nullopt}});
    state = TennisReplay::state(script, 100);
    // A finished match has no server and no points. The finish time stays at the deciding point,
    // while the data time follows the time asked for.
    EXPECT_EQ(state, (ReplayState{
                         .status = EventStatus::finished(),
                         .score = TennisScore{{{6, 3}, {6, 4}}, std::nullopt, std::nullopt, false, 3},
                         .headline = "SIN won",
                         .finishedAt = 1,
                         .dataTime = 100,
                     }))
        << "later steps change nothing";

    // Best of five needs three sets; B takes this one.
    script.bestOf = 5;
    // Each player has two sets. B leads 6-5 and 3-0 in points, so one more point makes 7-5 and a
    // third set, more than half of five.
    script.start = {{{6, 3}, {3, 6}, {4, 6}, {6, 4}, {5, 6}}, 1, std::vector<int64_t>{0, 3}};
    script.timeline = testing::pointSteps("B");
    state = TennisReplay::state(script, 100);
    EXPECT_EQ(state.status, EventStatus::finished());
    EXPECT_EQ(state.headline, "ALC won");
}

TEST(TennisReplay, JumpsAndStatus) {
    TennisDemoScript script = testing::tennisScript();
    const State fifthGame{{{6, 2}, {2, 2}}, 1, std::vector<int64_t>{3, 2}};
    script.timeline = {
        {.at = 1, .point = "A"},
        {.at = 2, .status = "break", .reason = "Rain"},
        {.at = 3, .point = "B"}, // points count during a break too
        {.at = 4, .point = "A", .status = "live", .jump = fifthGame},
    };
    EXPECT_EQ(TennisReplay::state(script, 3).status, EventStatus::break_("Rain"));
    // The step at 3 has no status of its own, so the break set at 2 goes on while the point is
    // counted.
    EXPECT_EQ(tennisOf(TennisReplay::state(script, 3)).points, (std::vector<int64_t>{1, 1}));
    // The point is played on the jumped score: A wins the game.
    const ReplayState jumped = TennisReplay::state(script, 4);
    EXPECT_EQ(jumped.status, EventStatus::live());
    // The jump comes before the point in the same step: 3-2 becomes 4-2, which wins the game,
    // makes the set 3-2 and passes the serve to A. In the other order the jump would overwrite the
    // point and leave 2-2.
    EXPECT_EQ(tennisOf(jumped), (TennisScore{{{6, 2}, {3, 2}}, 0, std::vector<int64_t>{0, 0}, false, 3}));

    // A jump in the middle of a tiebreak ends it.
    script.start = {{{5, 5}}, 0, std::nullopt};
    script.timeline = testing::pointSteps("AAAA"
                                          "BBBB"
                                          "A");
    EXPECT_TRUE(tennisOf(TennisReplay::state(script, 100)).inTiebreak);
    // The jump's score is also 6-6, so the cleared tiebreak flag comes from the jump itself and
    // cannot be worked out from the games. Server and points are taken from the jump as well.
    script.timeline.push_back({.at = 20, .jump = State{{{6, 6}}, 1, std::vector<int64_t>{1, 0}}});
    const TennisScore after = tennisOf(TennisReplay::state(script, 100));
    EXPECT_FALSE(after.inTiebreak);
    EXPECT_EQ(after.points, (std::vector<int64_t>{1, 0}));
    EXPECT_EQ(after.server, 1);
}

} // namespace
} // namespace corvane
