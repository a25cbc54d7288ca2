#pragma once

#include "engine/base/Json.h"
#include "sports/demo/DemoTeam.h"
#include "sports/model/Sport.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace corvane {

// The demo's coming events and football results, placed relative to the start of
// each loop. JSON keys are the field names; every key is required except a coming
// event's `stage`. A `sport` other than the four raw values fails the decode.
struct FixturesDemoScript {
    struct Upcoming {
        std::string id{}; // the event's id is "demo:" and this
        Sport sport = Sport::cricket;
        std::string competition{};
        std::optional<std::string> stage{};
        std::vector<DemoTeam> teams{};
        double startsIn = 0; // seconds from the start of the loop

        bool operator==(const Upcoming&) const = default;

        static Upcoming fromJson(const JsonValue& value);
        Json toJson() const;
    };

    struct FootballResult {
        std::string id{}; // the event's id is "demo:" and this
        std::string competition{};
        std::vector<DemoTeam> teams{}; // home side first
        int64_t home = 0;
        int64_t away = 0;
        double finishedAgo = 0; // seconds before the start of the loop

        bool operator==(const FootballResult&) const = default;

        static FootballResult fromJson(const JsonValue& value);
        Json toJson() const;
    };

    std::vector<Upcoming> upcoming{};
    std::vector<FootballResult> results{};

    bool operator==(const FixturesDemoScript&) const = default;

    static FixturesDemoScript fromJson(const JsonValue& value);
    Json toJson() const;
};

} // namespace corvane
