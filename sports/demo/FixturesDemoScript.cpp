/*
 * Maps the fixtures file to and from JSON: one list of coming events in several sports and one of
 * finished football matches. The top-level functions convert the two lists, and each entry
 * converts itself under the same keys in both directions. Values are taken as decoded, with no
 * check on team counts or times.
 */
#include "sports/demo/FixturesDemoScript.h"

namespace corvane {

FixturesDemoScript::Upcoming FixturesDemoScript::Upcoming::fromJson(const JsonValue& value) {
    return Upcoming{
        .id = value.get<std::string>("id"),
        .sport = value.get<Sport>("sport"),
        .competition = value.get<std::string>("competition"),
        .stage = value.getOptional<std::string>("stage"),
        .teams = value.get<std::vector<DemoTeam>>("teams"),
        .startsIn = value.get<double>("startsIn"),
    };
}

Json FixturesDemoScript::Upcoming::toJson() const {
    Json object = Json::object();
    object["id"] = id;
    // Qualified because the member toJson() hides the free function of that name inside this
    // class.
    object["sport"] = corvane::toJson(sport);
    object["competition"] = competition;
    // The one key that fromJson() accepts as absent.
    putOptional(object, "stage", stage);
    object["teams"] = corvane::toJson(teams);
    object["startsIn"] = startsIn;
    return object;
}

// No sport is read, as DemoTimeline marks these results as football. A finishedAgo of 3600 puts
// the finish an hour before the loop's start.
FixturesDemoScript::FootballResult FixturesDemoScript::FootballResult::fromJson(const JsonValue& value) {
    return FootballResult{
        .id = value.get<std::string>("id"),
        .competition = value.get<std::string>("competition"),
        .teams = value.get<std::vector<DemoTeam>>("teams"),
        .home = value.get<int64_t>("home"),
        .away = value.get<int64_t>("away"),
        .finishedAgo = value.get<double>("finishedAgo"),
    };
}

Json FixturesDemoScript::FootballResult::toJson() const {
    Json object = Json::object();
    object["id"] = id;
    object["competition"] = competition;
    object["teams"] = corvane::toJson(teams);
    object["home"] = home;
    object["away"] = away;
    object["finishedAgo"] = finishedAgo;
    return object;
}

// Both keys are required, but either list may be empty, which simply adds no events to the
// snapshot.
FixturesDemoScript FixturesDemoScript::fromJson(const JsonValue& value) {
    return FixturesDemoScript{
        .upcoming = value.get<std::vector<Upcoming>>("upcoming"),
        .results = value.get<std::vector<FootballResult>>("results"),
    };
}

Json FixturesDemoScript::toJson() const {
    Json object = Json::object();
    object["upcoming"] = corvane::toJson(upcoming);
    object["results"] = corvane::toJson(results);
    return object;
}

} // namespace corvane
