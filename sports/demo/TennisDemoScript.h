#pragma once

#include "engine/base/Json.h"
#include "sports/demo/DemoTeam.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace corvane {

// A match replayed point by point (TennisReplay). JSON keys are the field names;
// every key is required except the optional fields, which read as none when
// missing or null. Unknown keys are ignored.
struct TennisDemoScript {
    // A whole score: where the replay starts, and what a jump puts in place.
    struct State {
        // One entry per set played or in progress, player A's games then player
        // B's; numbers after the second are ignored. The last set is in progress.
        std::vector<std::vector<int64_t>> sets{};
        int64_t server = 0;                           // 0 player A, 1 player B
        std::optional<std::vector<int64_t>> points{}; // of the game in progress; 0 and 0 when none

        bool operator==(const State&) const = default;

        static State fromJson(const JsonValue& value);
        Json toJson() const;
    };

    struct Step {
        double at = 0;                       // seconds after the replay begins
        std::optional<std::string> point{};  // "A" for player A, any other text for player B
        std::optional<std::string> status{}; // "live" or "break"; other texts change nothing
        std::optional<std::string> reason{}; // shown with a break; "Break" when none
        std::optional<State> jump{};         // replaces the score before the point is played

        bool operator==(const Step&) const = default;

        static Step fromJson(const JsonValue& value);
        Json toJson() const;
    };

    std::string id{};
    std::string competition{};
    std::string competitionCode{};
    std::string stage{};
    std::vector<DemoTeam> players{}; // player A, then player B
    int64_t bestOf = 3;
    State start{};
    std::vector<Step> timeline{};

    // Why the replay could not run on this script, or none when it can: fewer than
    // two players, a set or points list with fewer than two numbers (in the start
    // or in a jump), or a point that may be played while no set is in progress
    // (whatever moment the replay is asked about).
    std::optional<std::string> problem() const;

    bool operator==(const TennisDemoScript&) const = default;

    static TennisDemoScript fromJson(const JsonValue& value);
    Json toJson() const;
};

} // namespace corvane
