#include "sports/demo/DemoTeam.h"

namespace corvane {

// A demo team is written exactly as an event's participant.
DemoTeam DemoTeam::fromJson(const JsonValue& value) {
    Participant participant = Participant::fromJson(value);
    return DemoTeam{
        .id = std::move(participant.id),
        .name = std::move(participant.name),
        .code = std::move(participant.code),
        .country = std::move(participant.country),
    };
}

Json DemoTeam::toJson() const {
    return participant().toJson();
}

} // namespace corvane
