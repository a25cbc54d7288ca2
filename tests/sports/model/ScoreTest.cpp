/*
 * Tests the score model for cricket, tennis, racing and football, and the tagged value that holds
 * one of them or none. The first tests cover what is derived from raw counts: overs, innings text,
 * finished sets and break points, including counts far outside real play. The rest cover the JSON
 * form, where each score must survive a round trip, bad input must fail with an exact path and
 * reason, and equal values must hash alike.
 */
#include "sports/model/Score.h"

#include <gtest/gtest.h>

#include <limits>

namespace corvane {
namespace {

// The two extremes stand for absurd feed values; plain signed arithmetic on them can overflow,
// which is undefined behaviour in C++.
constexpr int64_t maxInt = std::numeric_limits<int64_t>::max();
constexpr int64_t minInt = std::numeric_limits<int64_t>::min();

TEST(CricketInnings, Overs) {
    struct Row {
        int64_t balls;
        const char* overs;
    };
    // Whole overs are balls divided by 6, and the remainder follows the point unless it is zero.
    // So 255 balls are 42 overs and 3 balls, "42.3", while 252 give "42".
    const Row rows[] = {
        {0, "0"}, {5, "0.5"}, {6, "1"}, {7, "1.1"}, {119, "19.5"}, {120, "20"}, {252, "42"}, {255, "42.3"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.balls);
        EXPECT_EQ(CricketInnings::overs(row.balls), row.overs);
    }
    // Counts outside the model give some text and never fail.
    EXPECT_FALSE(CricketInnings::overs(-7).empty());
    // Negating this value would overflow, since int64_t has no positive counterpart for it.
    EXPECT_FALSE(CricketInnings::overs(minInt).empty());
    // The largest count is 6 times 1537228672809129301 plus 1, so the exact text shows that no
    // precision is lost, as it would be through a double.
    EXPECT_EQ(CricketInnings::overs(maxInt), "1537228672809129301.1");
}

TEST(CricketInnings, ScoreText) {
    struct Row {
        const char* name;
        CricketInnings innings;
        const char* text;
    };
    // Runs and wickets are joined by a slash, with a d added for a declaration. From ten wickets
    // on the runs stand alone, and the d is dropped too, so 187 for 10 declared reads "187".
    const Row rows[] = {
        {"fresh", {.team = "IND", .runs = 0, .wickets = 0}, "0/0"},
        {"in progress", {.team = "IND", .runs = 245, .wickets = 6, .balls = 255}, "245/6"},
        {"declared", {.team = "IND", .runs = 450, .wickets = 7, .declared = true}, "450/7d"},
        {"nine down", {.team = "IND", .runs = 312, .wickets = 9}, "312/9"},
        {"all out", {.team = "IND", .runs = 187, .wickets = 10}, "187"},
        {"all out and declared", {.team = "IND", .runs = 187, .wickets = 10, .declared = true}, "187"},
        {"more than ten", {.team = "IND", .runs = 1200, .wickets = 11}, "1200"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.innings.scoreText(), row.text);
    }
}

TEST(TennisSet, CompletenessAndWinner) {
    struct Row {
        int64_t a, b;
        bool complete;
        std::optional<int64_t> winner;
    };
    // A set is complete when the leader has at least 6 games and leads by two, or at exactly 7-6
    // either way. So 6-5 and 8-7 are still open, while 8-6 is finished. The winner is 0 for a and
    // 1 for b, and is absent as long as the set is open.
    const Row rows[] = {
        {6, 4, true, 0},
        {4, 6, true, 1},
        {7, 5, true, 0},
        {6, 5, false, std::nullopt},
        {7, 6, true, 0},
        {6, 7, true, 1},
        {6, 6, false, std::nullopt},
        {7, 7, false, std::nullopt},
        {8, 6, true, 0},
        {8, 7, false, std::nullopt},
        {9, 7, true, 0},
        {0, 0, false, std::nullopt},
        {6, 0, true, 0},
        {5, 4, false, std::nullopt},
        {7, 8, false, std::nullopt},
        // Counts outside the model must not overflow.
        {maxInt, minInt, true, 0},
        {minInt, 6, true, 1},
    };
    for (const auto& row : rows) {
        // The label is built from both counts, as these rows have no name.
        SCOPED_TRACE(testing::Message() << row.a << "-" << row.b);
        const TennisSet set{row.a, row.b};
        EXPECT_EQ(set.isComplete(), row.complete);
        EXPECT_EQ(set.winner(), row.winner);
    }
}

TEST(TennisScore, CompletedSets) {
    // The lambda returns by value, so the result outlives the temporary score it is taken from.
    const auto completed = [](std::vector<TennisSet> sets) {
        return TennisScore{.sets = std::move(sets)}.completedSets();
    };
    EXPECT_EQ(completed({{6, 4}, {3, 6}, {2, 1}}), (std::vector<TennisSet>{{6, 4}, {3, 6}}));
    EXPECT_EQ(completed({}), std::vector<TennisSet>{});
    // The open 5-5 set in the middle is skipped and the set after it is kept: the sets are
    // filtered, not cut off at the first open one.
    EXPECT_EQ(completed({{6, 4}, {5, 5}, {6, 2}}), (std::vector<TennisSet>{{6, 4}, {6, 2}}));
}

TEST(TennisScore, BreakPoint) {
    struct Row {
        const char* name;
        std::optional<int64_t> server;
        std::optional<std::vector<int64_t>> points;
        bool inTiebreak;
        bool breakPoint;
    };
    // Points are counts, with 3 for 40 and 4 for advantage, and server is the index of the serving
    // player. It is a break point when the receiver has at least 3 and more than the server: with
    // server 0, {2,3} counts and {3,3} does not. With server 1 the receiver is entry 0, so {3,1}
    // counts. A tiebreak, a missing server or a list without exactly two entries gives false.
    const Row rows[] = {
        {"0-40", 0, std::vector<int64_t>{0, 3}, false, true},
        {"30-40", 0, std::vector<int64_t>{2, 3}, false, true},
        {"deuce", 0, std::vector<int64_t>{3, 3}, false, false},
        {"advantage receiver", 0, std::vector<int64_t>{3, 4}, false, true},
        {"advantage server", 0, std::vector<int64_t>{4, 3}, false, false},
        {"second serves, 40-15 to the receiver", 1, std::vector<int64_t>{3, 1}, false, true},
        {"second serves, receiver on 30", 1, std::vector<int64_t>{2, 0}, false, false},
        {"tiebreak", 0, std::vector<int64_t>{2, 3}, true, false},
        {"one point entry", 0, std::vector<int64_t>{3}, false, false},
        {"three point entries", 0, std::vector<int64_t>{0, 3, 0}, false, false},
        {"no points", 0, std::nullopt, false, false},
        {"no server", std::nullopt, std::vector<int64_t>{0, 3}, false, false},
        // A feed can hold any server number; it names nobody and must not index.
        {"server 2", 2, std::vector<int64_t>{0, 3}, false, false},
        {"server -1", -1, std::vector<int64_t>{3, 0}, false, false},
        {"server max", maxInt, std::vector<int64_t>{0, 3}, false, false},
        {"server min", minInt, std::vector<int64_t>{0, 3}, false, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const TennisScore score{
            .sets = {}, .server = row.server, .points = row.points, .inTiebreak = row.inTiebreak};
        EXPECT_EQ(score.isBreakPoint(), row.breakPoint);
    }
}

// Joins the description, which holds the path, and the detail, so one comparison checks both. The
// decoded value is discarded.
std::string readFailure(std::string_view json) {
    try {
        decodeJson<Score>(json);
    } catch (const DecodeError& error) {
        return error.description() + " | " + error.detail();
    }
    // Reached when nothing was thrown; the text differs from every expected failure, so input
    // accepted by mistake shows up as a mismatch.
    return "decoded";
}

TEST(Score, JsonForms) {
    // Declared is not set for either innings, yet the expected JSON carries it as false, because
    // it is a plain field and not an optional one.
    const CricketScore cricket{
        .innings = {{.team = "AUS", .runs = 310, .wickets = 10, .balls = 296},
                    {.team = "IND", .runs = 245, .wickets = 6, .balls = 255}},
        .target = 311,
        .ballsPerInnings = 300,
        .batters = {{.name = "Kohli", .runs = 88, .balls = 90, .fours = 8, .sixes = 1, .onStrike = true}},
        .bowler = CricketBowler{.name = "Starc", .balls = 50, .runs = 41, .wickets = 2},
        .recentBalls = {"1", "4", "W"},
        .lastWicket = "Gill c Smith b Starc 34",
    };
    const TennisScore tennis{.sets = {{6, 4}, {2, 1}},
                             .server = 1,
                             .points = std::vector<int64_t>{2, 3},
                             .inTiebreak = false,
                             .bestOf = 5};
    // The four entries cover each kind of gap in the expected JSON. The value 1.25 is exact in
    // binary, so its written text cannot vary through rounding.
    const RaceScore race{.lap = 12,
                         .totalLaps = 78,
                         .order = {{.position = 1, .driver = "AAA", .gap = RaceGap::leader()},
                                   {.position = 2, .driver = "BBB", .gap = RaceGap::seconds(1.25)},
                                   {.position = 3, .driver = "CCC", .gap = RaceGap::laps(1)},
                                   {.position = 4, .driver = "DDD", .gap = RaceGap::unknown()}}};
    const FootballScore football{.home = 2, .away = 1, .minute = "67'"};

    struct Row {
        const char* name;
        Score score;
        const char* json;
    };
    // A score is an object with one key naming the case. A payload sits under "_0", and a case
    // without one holds an empty object. Gaps inside a race use the same form: {"laps":{"_0":1}}
    // beside {"leader":{}}. Texts are compared exactly, so key order matters.
    const Row rows[] = {
        {"none", Score::none(), R"({"none":{}})"},
        {"cricket", Score::cricket(cricket),
         R"({"cricket":{"_0":{"innings":[{"team":"AUS","runs":310,"wickets":10,"balls":296,"declared":false},)"
         R"({"team":"IND","runs":245,"wickets":6,"balls":255,"declared":false}],"target":311,"ballsPerInnings":300,)"
         R"("batters":[{"name":"Kohli","runs":88,"balls":90,"fours":8,"sixes":1,"onStrike":true}],)"
         R"("bowler":{"name":"Starc","balls":50,"runs":41,"wickets":2},"recentBalls":["1","4","W"],)"
         R"("lastWicket":"Gill c Smith b Starc 34"}}})"},
        {"tennis", Score::tennis(tennis),
         R"({"tennis":{"_0":{"sets":[{"a":6,"b":4},{"a":2,"b":1}],"server":1,"points":[2,3],"inTiebreak":false,"bestOf":5}}})"},
        {"race", Score::race(race),
         R"({"race":{"_0":{"lap":12,"totalLaps":78,"order":[{"position":1,"driver":"AAA","gap":{"leader":{}}},)"
         R"({"position":2,"driver":"BBB","gap":{"seconds":{"_0":1.25}}},)"
         R"({"position":3,"driver":"CCC","gap":{"laps":{"_0":1}}},)"
         R"({"position":4,"driver":"DDD","gap":{"unknown":{}}}]}}})"},
        {"football", Score::football(football), R"({"football":{"_0":{"home":2,"away":1,"minute":"67'"}}})"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(encodeJson(row.score), row.json);
        EXPECT_EQ(decodeJson<Score>(row.json), row.score);
        // Equal scores must hash alike, or lookups in unordered containers would miss a score that
        // was read back.
        EXPECT_EQ(std::hash<Score>{}(decodeJson<Score>(row.json)), std::hash<Score>{}(row.score));
    }
}

TEST(Score, ReadingRefusesBadForms) {
    // The two spaces before the bar are right: the failure is at the top level, so the path
    // between them is empty.
    const std::string oneKey = "wrong type at  | Invalid number of keys found, expected one.";
    struct Row {
        const char* name;
        const char* json;
        std::string failure;
    };
    // Paths join keys with dots and show array elements as "Index 0". For a missing key the path
    // stops at the object that lacks it and the detail names the key. Unknown case keys are not
    // counted, so {"golf":{}} fails just as {} does.
    const Row rows[] = {
        {"two case keys", R"({"none":{},"football":{"_0":{"home":1,"away":0}}})", oneKey},
        {"no key", R"({})", oneKey},
        {"only unknown keys", R"({"golf":{}})", oneKey},
        {"case value not an object", R"({"none":[]})",
         "wrong type at none | Expected an object but found array."},
        {"payload missing", R"({"cricket":{}})", "missing _0 at cricket | _0"},
        {"payload null", R"({"football":{"_0":null}})",
         "null at football._0 | Expected a value but found null instead."},
        {"recentBalls missing", R"({"cricket":{"_0":{"innings":[],"batters":[]}}})",
         "missing recentBalls at cricket._0 | recentBalls"},
        {"string for an integer", R"({"football":{"_0":{"home":"1","away":0}}})",
         "wrong type at football._0.home | Expected a whole number."},
        {"gap with two cases",
         R"({"race":{"_0":{"order":[{"position":1,"driver":"A","gap":{"leader":{},"laps":{"_0":1}}}]}}})",
         "wrong type at race._0.order.Index 0.gap | Invalid number of keys found, expected one."},
        {"gap without payload",
         R"({"race":{"_0":{"order":[{"position":1,"driver":"A","gap":{"seconds":{}}}]}}})",
         "missing _0 at race._0.order.Index 0.gap.seconds | _0"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(readFailure(row.json), row.failure);
    }
    // Unknown keys are ignored at every level.
    EXPECT_EQ(decodeJson<Score>(R"({"none":{"x":1},"note":"y"})"), Score::none());
    // Ignored here are x inside the payload and "_1" beside it.
    EXPECT_EQ(decodeJson<Score>(R"({"football":{"_0":{"home":1,"away":0,"x":2},"_1":3}})"),
              Score::football({.home = 1, .away = 0}));
}

TEST(Score, AbsentOptionalsAreLeftOutAndReadBack) {
    // The text leaves out each optional field but keeps declared and the empty arrays, which are
    // required or always written.
    const char* json =
        R"({"cricket":{"_0":{"innings":[{"team":"IND","runs":0,"wickets":0,"declared":false}],)"
        R"("batters":[],"recentBalls":[]}}})";
    const Score score = decodeJson<Score>(json);
    const CricketScore* cricket = score.as<CricketScore>();
    // Ends the test here if the score holds another case, before the pointer is dereferenced
    // below.
    ASSERT_NE(cricket, nullptr);
    EXPECT_EQ(cricket->target, std::nullopt);
    EXPECT_EQ(cricket->ballsPerInnings, std::nullopt);
    EXPECT_EQ(cricket->bowler, std::nullopt);
    EXPECT_EQ(cricket->lastWicket, std::nullopt);
    EXPECT_EQ(cricket->innings[0].balls, std::nullopt);
    // Writing gives back the same text, so an absent optional is omitted and not written as null.
    EXPECT_EQ(encodeJson(score), json);

    // Null reads as absent for an optional and fails for a required field.
    EXPECT_EQ(decodeJson<Score>(R"({"football":{"_0":{"home":1,"away":0,"minute":null}}})"),
              Score::football({.home = 1, .away = 0}));
    EXPECT_THROW(decodeJson<Score>(R"({"football":{"_0":{"home":null,"away":0}}})"), DecodeError);
}

TEST(Score, EqualityIsByCaseAndValue) {
    // A default-constructed score is the none case.
    EXPECT_EQ(Score(), Score::none());
    // A goalless football score is still a score: the case counts, even when all its numbers are
    // zero.
    EXPECT_NE(Score::football({.home = 0, .away = 0}), Score::none());
    // The two races differ just in one gap, so equality must reach into the order entries.
    EXPECT_NE(Score::race({.order = {{.position = 1, .driver = "A", .gap = RaceGap::seconds(1.0)}}}),
              Score::race({.order = {{.position = 1, .driver = "A", .gap = RaceGap::seconds(1.1)}}}));
    // Zero and negative zero compare equal although their bits differ.
    EXPECT_EQ(RaceGap::seconds(0.0), RaceGap::seconds(-0.0));
    // Since those gaps are equal, their hashes must agree as well; hashing the raw bits of the
    // double would break this.
    EXPECT_EQ(std::hash<Score>{}(
                  Score::race({.order = {{.position = 1, .driver = "A", .gap = RaceGap::seconds(0.0)}}})),
              std::hash<Score>{}(
                  Score::race({.order = {{.position = 1, .driver = "A", .gap = RaceGap::seconds(-0.0)}}})));
    // Neither case has a payload, so the case alone must tell them apart.
    EXPECT_NE(RaceGap::leader(), RaceGap::unknown());
}

} // namespace
} // namespace corvane
