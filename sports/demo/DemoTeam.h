#pragma once

#include "engine/base/Json.h"
#include "sports/model/Participant.h"

#include <optional>
#include <string>

namespace corvane {

// A team, player or driver named by a demo script. JSON: {"id", "name", "code",
// "country"?}; a missing or null country reads as none.
struct DemoTeam {
    std::string id{};
    std::string name{};
    std::string code{}; // what follows match against
    std::optional<std::string> country{};

    // The same four fields as the event's participant.
    Participant participant() const { return Participant{id, name, code, country}; }

    bool operator==(const DemoTeam&) const = default;

    static DemoTeam fromJson(const JsonValue& value);
    Json toJson() const;
};

} // namespace corvane
