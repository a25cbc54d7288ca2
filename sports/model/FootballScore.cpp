/*
 * Reads and writes a football score as JSON; both goal counts are required, and an unknown minute
 * is left out instead of written as null.
 */
#include "sports/model/FootballScore.h"

namespace corvane {

FootballScore FootballScore::fromJson(const JsonValue& value) {
    return FootballScore{
        .home = value.get<int64_t>("home"),
        .away = value.get<int64_t>("away"),
        .minute = value.getOptional<std::string>("minute"),
    };
}

Json FootballScore::toJson() const {
    Json object = Json::object();
    object["home"] = home;
    object["away"] = away;
    putOptional(object, "minute", minute);
    return object;
}

} // namespace corvane
