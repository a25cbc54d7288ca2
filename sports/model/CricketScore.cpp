/*
 * Words the overs and score of an innings, and converts innings, batters, bowlers and the whole
 * score to and from JSON. Each fromJson reads the same keys that its toJson writes, so a key has
 * to change on both sides together or stored scores no longer read back. The whole score nests the
 * other three types as lists and an optional bowler.
 */
#include "sports/model/CricketScore.h"

#include "engine/base/Numbers.h"

namespace corvane {

// The digit after the point counts balls of the unfinished over, not tenths: 255 balls are 42
// overs and 3 balls, "42.3", while 252 balls give "42" without ".0".
std::string CricketInnings::overs(int64_t balls) {
    static constexpr int64_t ballsPerOver = 6;
    const int64_t whole = balls / ballsPerOver;
    const int64_t rest = balls % ballsPerOver;
    if (rest == 0)
        return formatInteger(whole);
    return formatInteger(whole) + "." + formatInteger(rest);
}

std::string CricketInnings::scoreText() const {
    static constexpr int64_t allOut = 10;
    // A side that is all out shows its runs alone, "310", even if it is also marked declared. With
    // fewer wickets the count follows, as in "245/6", or "400/7d" after a declaration.
    if (wickets >= allOut)
        return formatInteger(runs);
    return formatInteger(runs) + "/" + formatInteger(wickets) + (declared ? "d" : "");
}

CricketInnings CricketInnings::fromJson(const JsonValue& value) {
    // Designated initialisers must follow the order in which the struct declares its fields, so a
    // new field goes in the same place here.
    return CricketInnings{
        .team = value.get<std::string>("team"),
        .runs = value.get<int64_t>("runs"),
        .wickets = value.get<int64_t>("wickets"),
        .balls = value.getOptional<int64_t>("balls"),
        .declared = value.get<bool>("declared"),
    };
}

Json CricketInnings::toJson() const {
    Json object = Json::object();
    object["team"] = team;
    object["runs"] = runs;
    object["wickets"] = wickets;
    putOptional(object, "balls", balls);
    object["declared"] = declared;
    return object;
}

CricketBatter CricketBatter::fromJson(const JsonValue& value) {
    // Balls, fours and sixes are read as optional, which keeps an unknown count distinct from
    // zero.
    return CricketBatter{
        .name = value.get<std::string>("name"),
        .runs = value.get<int64_t>("runs"),
        .balls = value.getOptional<int64_t>("balls"),
        .fours = value.getOptional<int64_t>("fours"),
        .sixes = value.getOptional<int64_t>("sixes"),
        .onStrike = value.get<bool>("onStrike"),
    };
}

Json CricketBatter::toJson() const {
    Json object = Json::object();
    object["name"] = name;
    object["runs"] = runs;
    putOptional(object, "balls", balls);
    putOptional(object, "fours", fours);
    putOptional(object, "sixes", sixes);
    object["onStrike"] = onStrike;
    return object;
}

CricketBowler CricketBowler::fromJson(const JsonValue& value) {
    // A bowler's balls are a required count here, unlike the optional balls of an innings or a
    // batter.
    return CricketBowler{
        .name = value.get<std::string>("name"),
        .balls = value.get<int64_t>("balls"),
        .runs = value.get<int64_t>("runs"),
        .wickets = value.get<int64_t>("wickets"),
    };
}

Json CricketBowler::toJson() const {
    Json object = Json::object();
    object["name"] = name;
    object["balls"] = balls;
    object["runs"] = runs;
    object["wickets"] = wickets;
    return object;
}

CricketScore CricketScore::fromJson(const JsonValue& value) {
    return CricketScore{
        .innings = value.get<std::vector<CricketInnings>>("innings"),
        .target = value.getOptional<int64_t>("target"),
        .ballsPerInnings = value.getOptional<int64_t>("ballsPerInnings"),
        .batters = value.get<std::vector<CricketBatter>>("batters"),
        .bowler = value.getOptional<CricketBowler>("bowler"),
        .recentBalls = value.get<std::vector<std::string>>("recentBalls"),
        .lastWicket = value.getOptional<std::string>("lastWicket"),
    };
}

Json CricketScore::toJson() const {
    Json object = Json::object();
    // The namespace has to be spelled out: inside this member function a plain toJson would find
    // the member, which takes no argument, and hide the free function that converts lists.
    object["innings"] = corvane::toJson(innings);
    putOptional(object, "target", target);
    putOptional(object, "ballsPerInnings", ballsPerInnings);
    object["batters"] = corvane::toJson(batters);
    putOptional(object, "bowler", bowler);
    object["recentBalls"] = corvane::toJson(recentBalls);
    putOptional(object, "lastWicket", lastWicket);
    return object;
}

} // namespace corvane
