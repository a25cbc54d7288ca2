#pragma once

#include "engine/base/Json.h"
#include "sports/demo/DemoTeam.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace corvane {

// A limited-overs chase replayed ball by ball (CricketReplay). JSON keys are the
// field names; every key is required except the optional fields of a step, which
// read as none when missing or null. Unknown keys are ignored.
struct CricketDemoScript {
    struct Innings {
        std::string team{}; // the batting side's code
        int64_t runs = 0;
        int64_t wickets = 0;
        int64_t balls = 0; // legal balls faced

        bool operator==(const Innings&) const = default;

        static Innings fromJson(const JsonValue& value);
        Json toJson() const;
    };

    struct Batter {
        std::string name{};
        int64_t runs = 0;
        int64_t balls = 0;
        int64_t fours = 0;
        int64_t sixes = 0;

        bool operator==(const Batter&) const = default;

        static Batter fromJson(const JsonValue& value);
        Json toJson() const;
    };

    struct Bowler {
        std::string name{}; // the key overBowlers refers to
        int64_t balls = 0;
        int64_t runs = 0;
        int64_t wickets = 0;

        bool operator==(const Bowler&) const = default;

        static Bowler fromJson(const JsonValue& value);
        Json toJson() const;
    };

    // One moment of the replay.
    struct Step {
        double at = 0; // seconds after the replay begins
        // "wd" a wide, "W" a wicket, else the runs as a decimal number; a text that
        // is no number is a dot ball.
        std::optional<std::string> ball{};
        std::optional<std::string> how{};    // how the batter was out; "out" when none
        std::optional<std::string> status{}; // "live" or "break"; other texts change nothing
        std::optional<std::string> reason{}; // shown with a break; "Break" when none

        bool operator==(const Step&) const = default;

        static Step fromJson(const JsonValue& value);
        Json toJson() const;
    };

    std::string id{};
    std::string competition{};
    std::string stage{};
    std::vector<DemoTeam> teams{};
    int64_t ballsPerInnings = 0;
    Innings firstInnings{};        // complete; the target is its runs plus 1
    Innings chase{};               // the chasing side when the replay begins
    std::vector<Batter> batters{}; // at the crease, the striker first
    std::vector<std::string> nextBatters{};
    std::vector<Bowler> bowlers{};
    // The bowler of each over from the one in progress at the start; the last one
    // bowls every later over.
    std::vector<std::string> overBowlers{};
    std::vector<Step> timeline{};

    // Why the replay could not run on this script (fewer than two batters, a
    // bowler named twice), or none when it can.
    std::optional<std::string> problem() const;

    bool operator==(const CricketDemoScript&) const = default;

    static CricketDemoScript fromJson(const JsonValue& value);
    Json toJson() const;
};

} // namespace corvane
