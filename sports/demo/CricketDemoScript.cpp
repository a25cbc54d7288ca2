/*
 * Converts a replay script between JSON and its structs and checks the conditions that the replay
 * relies on. Reading goes from the whole script down through its nested records, and writing
 * mirrors it under the same keys, so a new field has to be added to both directions. Reading does
 * not run the check: whoever loads a script has to call problem() before replaying it.
 */
#include "sports/demo/CricketDemoScript.h"

#include <set>

namespace corvane {

// Reports the first problem found, as text to show, and looks no further. Batters are checked
// before bowlers.
std::optional<std::string> CricketDemoScript::problem() const {
    // Every ball needs a striker and every swap a non-striker.
    if (batters.size() < 2)
        return "batters must name at least two batters";
    // The replay keeps bowling figures in a map by name, where a second bowler of the same name
    // would replace the first one's figures.
    std::set<std::string> names;
    for (const auto& bowler : bowlers)
        if (!names.insert(bowler.name).second)
            return "bowler \"" + bowler.name + "\" is listed twice";
    return std::nullopt;
}

// Designated initializers must follow the order in which the struct declares its fields. Keep the
// two in step when adding or moving one; this holds for each reader below.
CricketDemoScript::Innings CricketDemoScript::Innings::fromJson(const JsonValue& value) {
    return Innings{
        .team = value.get<std::string>("team"),
        .runs = value.get<int64_t>("runs"),
        .wickets = value.get<int64_t>("wickets"),
        .balls = value.get<int64_t>("balls"),
    };
}

Json CricketDemoScript::Innings::toJson() const {
    Json object = Json::object();
    object["team"] = team;
    object["runs"] = runs;
    object["wickets"] = wickets;
    object["balls"] = balls;
    return object;
}

CricketDemoScript::Batter CricketDemoScript::Batter::fromJson(const JsonValue& value) {
    return Batter{
        .name = value.get<std::string>("name"),
        .runs = value.get<int64_t>("runs"),
        .balls = value.get<int64_t>("balls"),
        .fours = value.get<int64_t>("fours"),
        .sixes = value.get<int64_t>("sixes"),
    };
}

Json CricketDemoScript::Batter::toJson() const {
    Json object = Json::object();
    object["name"] = name;
    object["runs"] = runs;
    object["balls"] = balls;
    object["fours"] = fours;
    object["sixes"] = sixes;
    return object;
}

// Work is counted in balls rather than overs here, and balls come before runs, unlike in the
// innings and batter records.
CricketDemoScript::Bowler CricketDemoScript::Bowler::fromJson(const JsonValue& value) {
    return Bowler{
        .name = value.get<std::string>("name"),
        .balls = value.get<int64_t>("balls"),
        .runs = value.get<int64_t>("runs"),
        .wickets = value.get<int64_t>("wickets"),
    };
}

Json CricketDemoScript::Bowler::toJson() const {
    Json object = Json::object();
    object["name"] = name;
    object["balls"] = balls;
    object["runs"] = runs;
    object["wickets"] = wickets;
    return object;
}

// Only the time is required. A step may carry a ball, a status, both or neither, and the absent
// ones stay none, which the replay tells apart from an empty text.
CricketDemoScript::Step CricketDemoScript::Step::fromJson(const JsonValue& value) {
    return Step{
        .at = value.get<double>("at"),
        .ball = value.getOptional<std::string>("ball"),
        .how = value.getOptional<std::string>("how"),
        .status = value.getOptional<std::string>("status"),
        .reason = value.getOptional<std::string>("reason"),
    };
}

Json CricketDemoScript::Step::toJson() const {
    Json object = Json::object();
    object["at"] = at;
    // The optional fields take this route so that a none needs no value in its place; the reader
    // accepts a missing key and a null alike.
    putOptional(object, "ball", ball);
    putOptional(object, "how", how);
    putOptional(object, "status", status);
    putOptional(object, "reason", reason);
    return object;
}

CricketDemoScript CricketDemoScript::fromJson(const JsonValue& value) {
    return CricketDemoScript{
        .id = value.get<std::string>("id"),
        .competition = value.get<std::string>("competition"),
        .stage = value.get<std::string>("stage"),
        .teams = value.get<std::vector<DemoTeam>>("teams"),
        .ballsPerInnings = value.get<int64_t>("ballsPerInnings"),
        .firstInnings = value.get<Innings>("firstInnings"),
        .chase = value.get<Innings>("chase"),
        .batters = value.get<std::vector<Batter>>("batters"),
        .nextBatters = value.get<std::vector<std::string>>("nextBatters"),
        .bowlers = value.get<std::vector<Bowler>>("bowlers"),
        .overBowlers = value.get<std::vector<std::string>>("overBowlers"),
        .timeline = value.get<std::vector<Step>>("timeline"),
    };
}

Json CricketDemoScript::toJson() const {
    Json object = Json::object();
    object["id"] = id;
    object["competition"] = competition;
    object["stage"] = stage;
    // The namespace is spelled out because inside this member function a bare toJson would find
    // the member, which takes no argument and hides the free functions.
    object["teams"] = corvane::toJson(teams);
    object["ballsPerInnings"] = ballsPerInnings;
    object["firstInnings"] = firstInnings.toJson();
    object["chase"] = chase.toJson();
    object["batters"] = corvane::toJson(batters);
    object["nextBatters"] = corvane::toJson(nextBatters);
    object["bowlers"] = corvane::toJson(bowlers);
    object["overBowlers"] = corvane::toJson(overBowlers);
    object["timeline"] = corvane::toJson(timeline);
    return object;
}

} // namespace corvane
