/*
 * Reads a scripted race from JSON and writes it back, with one fromJson and toJson pair per
 * struct. Decoding starts at the script and reaches the nested structs through get and getOptional
 * on their types; encoding walks the same tree through the structs' own toJson or the namespace's
 * function for lists. The keys are spelled out in both directions, so the two spellings must stay
 * equal or a written script no longer reads back.
 */
#include "sports/demo/RaceDemoScript.h"

namespace corvane {

RaceDemoScript::Entry RaceDemoScript::Entry::fromJson(const JsonValue& value) {
    // The designators must follow the field order of the struct, so a field added in the header
    // takes the same place here. The leader's entry has no gap, which is why a missing one is no
    // failure.
    return Entry{
        .driver = value.get<std::string>("driver"),
        .gap = value.getOptional<double>("gap"),
    };
}

Json RaceDemoScript::Entry::toJson() const {
    Json object = Json::object();
    object["driver"] = driver;
    putOptional(object, "gap", gap);
    return object;
}

RaceDemoScript::Frame RaceDemoScript::Frame::fromJson(const JsonValue& value) {
    // Only the time is required: a frame may carry just a lap or a headline, and a none makes the
    // replay keep what earlier frames set.
    return Frame{
        .at = value.get<double>("at"),
        .lap = value.getOptional<int64_t>("lap"),
        .order = value.getOptional<std::vector<Entry>>("order"),
        .headline = value.getOptional<std::string>("headline"),
        .freeze = value.getOptional<double>("freeze"),
        .finished = value.getOptional<bool>("finished"),
    };
}

Json RaceDemoScript::Frame::toJson() const {
    Json object = Json::object();
    object["at"] = at;
    putOptional(object, "lap", lap);
    putOptional(object, "order", order);
    putOptional(object, "headline", headline);
    putOptional(object, "freeze", freeze);
    putOptional(object, "finished", finished);
    return object;
}

RaceDemoScript::StandingsRow RaceDemoScript::StandingsRow::fromJson(const JsonValue& value) {
    // Points are a double, so a total such as 12.5 keeps its fraction.
    return StandingsRow{
        .code = value.get<std::string>("code"),
        .name = value.get<std::string>("name"),
        .points = value.get<double>("points"),
    };
}

Json RaceDemoScript::StandingsRow::toJson() const {
    Json object = Json::object();
    object["code"] = code;
    object["name"] = name;
    object["points"] = points;
    return object;
}

RaceDemoScript::NextRace RaceDemoScript::NextRace::fromJson(const JsonValue& value) {
    return NextRace{
        .code = value.get<std::string>("code"),
        .name = value.get<std::string>("name"),
        .inHours = value.get<double>("inHours"),
    };
}

Json RaceDemoScript::NextRace::toJson() const {
    Json object = Json::object();
    object["code"] = code;
    object["name"] = name;
    object["inHours"] = inHours;
    return object;
}

RaceDemoScript::StandingsScript RaceDemoScript::StandingsScript::fromJson(const JsonValue& value) {
    return StandingsScript{
        .id = value.get<std::string>("id"),
        .title = value.get<std::string>("title"),
        .before = value.get<std::vector<StandingsRow>>("before"),
        .after = value.get<std::vector<StandingsRow>>("after"),
        .next = value.get<NextRace>("next"),
    };
}

Json RaceDemoScript::StandingsScript::toJson() const {
    Json object = Json::object();
    object["id"] = id;
    object["title"] = title;
    // The qualified name is needed: inside this member a plain toJson finds the member itself,
    // which takes no list.
    object["before"] = corvane::toJson(before);
    object["after"] = corvane::toJson(after);
    object["next"] = next.toJson();
    return object;
}

RaceDemoScript RaceDemoScript::fromJson(const JsonValue& value) {
    return RaceDemoScript{
        .id = value.get<std::string>("id"),
        .competition = value.get<std::string>("competition"),
        .competitionCode = value.get<std::string>("competitionCode"),
        .totalLaps = value.get<int64_t>("totalLaps"),
        .drivers = value.get<std::vector<DemoTeam>>("drivers"),
        .timeline = value.get<std::vector<Frame>>("timeline"),
        .standings = value.get<StandingsScript>("standings"),
    };
}

Json RaceDemoScript::toJson() const {
    Json object = Json::object();
    object["id"] = id;
    object["competition"] = competition;
    object["competitionCode"] = competitionCode;
    object["totalLaps"] = totalLaps;
    // The two lists go through the namespace's function, while the standings are a single struct
    // and encode themselves.
    object["drivers"] = corvane::toJson(drivers);
    object["timeline"] = corvane::toJson(timeline);
    object["standings"] = standings.toJson();
    return object;
}

} // namespace corvane
