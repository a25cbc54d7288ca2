#pragma once

#include "engine/base/CaseAccess.h"
#include "engine/base/Json.h"

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace corvane {

// A car's gap to the leader. JSON: {"leader": {}}, {"seconds": {"_0": 1.2}},
// {"laps": {"_0": 1}}, {"unknown": {}}; reading ignores keys that name no case.
struct RaceGap : CaseAccess<RaceGap> {
    struct Leader {
        bool operator==(const Leader&) const = default;
    };
    struct Seconds {
        double value = 0; // seconds behind the leader
        bool operator==(const Seconds&) const = default;
    };
    struct Laps {
        int64_t value = 0; // whole laps behind the leader
        bool operator==(const Laps&) const = default;
    };
    struct Unknown {
        bool operator==(const Unknown&) const = default;
    };

    using Value = std::variant<Leader, Seconds, Laps, Unknown>;
    Value value;

    RaceGap(Leader v)
        : value(v) {}
    RaceGap(Seconds v)
        : value(v) {}
    RaceGap(Laps v)
        : value(v) {}
    RaceGap(Unknown v)
        : value(v) {}

    static RaceGap leader() { return Leader{}; }
    static RaceGap seconds(double value) { return Seconds{value}; }
    static RaceGap laps(int64_t value) { return Laps{value}; }
    static RaceGap unknown() { return Unknown{}; }

    bool operator==(const RaceGap&) const = default;

    static RaceGap fromJson(const JsonValue& json);
    Json toJson() const;
};

struct RacePosition {
    int64_t position = 0; // 1 is the leader
    std::string driver{}; // the driver's short code
    RaceGap gap = RaceGap::unknown();

    bool operator==(const RacePosition&) const = default;

    static RacePosition fromJson(const JsonValue& value);
    Json toJson() const;
};

// A race's score: the lap count where known and the running order, leader first.
struct RaceScore {
    std::optional<int64_t> lap{};
    std::optional<int64_t> totalLaps{};
    std::vector<RacePosition> order{};

    bool operator==(const RaceScore&) const = default;

    static RaceScore fromJson(const JsonValue& value);
    Json toJson() const;
};

} // namespace corvane
