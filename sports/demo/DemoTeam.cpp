#include "sports/demo/DemoTeam.h"

namespace corvane {

DemoTeam DemoTeam::fromJson(const JsonValue& value) {
    return DemoTeam{
        .id = value.get<std::string>("id"),
        .name = value.get<std::string>("name"),
        .code = value.get<std::string>("code"),
        .country = value.getOptional<std::string>("country"),
    };
}

Json DemoTeam::toJson() const {
    Json object = Json::object();
    object["id"] = id;
    object["name"] = name;
    object["code"] = code;
    putOptional(object, "country", country);
    return object;
}

} // namespace corvane
