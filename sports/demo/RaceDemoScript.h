#pragma once

#include "engine/base/Json.h"
#include "sports/demo/DemoTeam.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace corvane {

// A race as a series of timing frames (RaceReplay), with the championship table
// before and after it. JSON keys are the field names; every key is required
// except the optional fields, which read as none when missing or null. Unknown
// keys are ignored.
struct RaceDemoScript {
    struct Entry {
        std::string driver{};        // the driver's code
        std::optional<double> gap{}; // seconds behind the leader; none for the leader

        bool operator==(const Entry&) const = default;

        static Entry fromJson(const JsonValue& value);
        Json toJson() const;
    };

    // One timing update, or a freeze marker: with `freeze` the timing stands still
    // for that many seconds from `at`, and the frame's other fields never apply.
    struct Frame {
        double at = 0; // seconds after the replay begins
        std::optional<int64_t> lap{};
        std::optional<std::vector<Entry>> order{}; // the whole running order, leader first
        std::optional<std::string> headline{};     // an empty text clears it
        std::optional<double> freeze{};
        std::optional<bool> finished{}; // true on the frame at which the race ends

        bool operator==(const Frame&) const = default;

        static Frame fromJson(const JsonValue& value);
        Json toJson() const;
    };

    struct StandingsRow {
        std::string code{};
        std::string name{};
        double points = 0;

        bool operator==(const StandingsRow&) const = default;

        static StandingsRow fromJson(const JsonValue& value);
        Json toJson() const;
    };

    struct NextRace {
        std::string code{};
        std::string name{};
        double inHours = 0; // from the start of the loop

        bool operator==(const NextRace&) const = default;

        static NextRace fromJson(const JsonValue& value);
        Json toJson() const;
    };

    struct StandingsScript {
        std::string id{};
        std::string title{};
        std::vector<StandingsRow> before{}; // until the race has finished, any order
        std::vector<StandingsRow> after{};  // once it has finished, any order
        NextRace next{};

        bool operator==(const StandingsScript&) const = default;

        static StandingsScript fromJson(const JsonValue& value);
        Json toJson() const;
    };

    std::string id{};
    std::string competition{};
    std::string competitionCode{};
    int64_t totalLaps = 0;
    std::vector<DemoTeam> drivers{};
    std::vector<Frame> timeline{};
    StandingsScript standings{};

    bool operator==(const RaceDemoScript&) const = default;

    static RaceDemoScript fromJson(const JsonValue& value);
    Json toJson() const;
};

} // namespace corvane
