/*
 * Reads and writes the running order of a race as JSON. A score holds a list of positions, and
 * each position holds a gap, which is stored as an object with one key naming its case. Lap counts
 * may be absent, but the order must be present, even if empty.
 */
#include "sports/model/RaceScore.h"

#include <array>
#include <string_view>

namespace corvane {

namespace {

constexpr std::array<std::string_view, 4> gapCases{"leader", "seconds", "laps", "unknown"};

// Wraps the case's single unnamed value under "_0", the key `fromJson` reads it from: 1.2 seconds
// is written as {"seconds": {"_0": 1.2}}.
Json payload(Json value) {
    Json object = Json::object();
    object["_0"] = std::move(value);
    return object;
}

} // namespace

RaceGap RaceGap::fromJson(const JsonValue& json) {
    // This local `payload` hides the helper function of the same name within the reader.
    const auto [name, payload] = json.singleCase(gapCases);
    payload.requireObject();
    if (name == "leader")
        return Leader{};
    if (name == "seconds")
        return Seconds{payload.get<double>("_0")};
    if (name == "laps")
        return Laps{payload.get<int64_t>("_0")};
    // Reached only for "unknown", as `singleCase` accepts no name outside `gapCases`.
    return Unknown{};
}

Json RaceGap::toJson() const {
    if (is<Leader>())
        return encodeCase("leader");
    if (auto* s = as<Seconds>())
        return encodeCase("seconds", payload(s->value));
    if (auto* l = as<Laps>())
        return encodeCase("laps", payload(l->value));
    return encodeCase("unknown");
}

RacePosition RacePosition::fromJson(const JsonValue& value) {
    return RacePosition{
        .position = value.get<int64_t>("position"),
        .driver = value.get<std::string>("driver"),
        .gap = value.get<RaceGap>("gap"),
    };
}

Json RacePosition::toJson() const {
    Json object = Json::object();
    object["position"] = position;
    object["driver"] = driver;
    object["gap"] = gap.toJson();
    return object;
}

RaceScore RaceScore::fromJson(const JsonValue& value) {
    return RaceScore{
        .lap = value.getOptional<int64_t>("lap"),
        .totalLaps = value.getOptional<int64_t>("totalLaps"),
        .order = value.get<std::vector<RacePosition>>("order"),
    };
}

Json RaceScore::toJson() const {
    Json object = Json::object();
    putOptional(object, "lap", lap);
    putOptional(object, "totalLaps", totalLaps);
    object["order"] = corvane::toJson(order);
    return object;
}

} // namespace corvane
