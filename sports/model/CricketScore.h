#pragma once

#include "engine/base/Json.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace corvane {

// One innings: the batting side's code, its runs and wickets (10 or more is all
// out), the balls bowled so far where known, and whether it was declared.
struct CricketInnings {
    std::string team{}; // a participant's code
    int64_t runs = 0;
    int64_t wickets = 0;
    std::optional<int64_t> balls{};
    bool declared = false;

    // Overs of a ball count, six balls an over: 0, 0.5, 1, 1.1 ... 19.5, 20. The
    // part after the point counts balls, so it is not a decimal fraction.
    static std::string overs(int64_t balls);

    // "245/6", "450/7d", or the runs alone once ten wickets are down (no "d" then).
    std::string scoreText() const;

    bool operator==(const CricketInnings&) const = default;

    static CricketInnings fromJson(const JsonValue& value);
    Json toJson() const;
};

struct CricketBatter {
    std::string name{};
    int64_t runs = 0;
    std::optional<int64_t> balls{}; // balls faced
    std::optional<int64_t> fours{};
    std::optional<int64_t> sixes{};
    bool onStrike = false; // faces the next ball

    bool operator==(const CricketBatter&) const = default;

    static CricketBatter fromJson(const JsonValue& value);
    Json toJson() const;
};

struct CricketBowler {
    std::string name{};
    int64_t balls = 0; // balls bowled
    int64_t runs = 0;  // runs conceded
    int64_t wickets = 0;

    bool operator==(const CricketBowler&) const = default;

    static CricketBowler fromJson(const JsonValue& value);
    Json toJson() const;
};

// A cricket match's score. JSON keys are the field names; absent optionals are
// left out and a missing or null key reads as absent.
struct CricketScore {
    std::vector<CricketInnings> innings{};    // in batting order; the last is the current one
    std::optional<int64_t> target{};          // what the side batting last must reach
    std::optional<int64_t> ballsPerInnings{}; // limited-overs matches only
    std::vector<CricketBatter> batters{};     // at the crease
    std::optional<CricketBowler> bowler{};
    std::vector<std::string> recentBalls{}; // oldest first: "1", "4", "W", "wd"
    std::optional<std::string> lastWicket{};

    bool operator==(const CricketScore&) const = default;

    static CricketScore fromJson(const JsonValue& value);
    Json toJson() const;
};

} // namespace corvane
