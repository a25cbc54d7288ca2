#pragma once

#include "engine/base/CaseAccess.h"
#include "engine/base/Json.h"
#include "sports/model/CricketScore.h"
#include "sports/model/FootballScore.h"
#include "sports/model/RaceScore.h"
#include "sports/model/TennisScore.h"

#include <functional>
#include <variant>

namespace corvane {

// The score an event carries: none, or one sport's record. Equal when the case
// and every field of its record are equal. JSON: {"none": {}} or
// {"cricket": {"_0": {...}}} (likewise "tennis", "race", "football"); reading
// ignores keys that name no case and fails on none or several case keys.
struct Score : CaseAccess<Score> {
    struct None {
        bool operator==(const None&) const = default;
    };

    using Value = std::variant<None, CricketScore, TennisScore, RaceScore, FootballScore>;
    Value value;

    Score() = default;
    Score(None v)
        : value(v) {}
    Score(CricketScore v)
        : value(std::move(v)) {}
    Score(TennisScore v)
        : value(std::move(v)) {}
    Score(RaceScore v)
        : value(std::move(v)) {}
    Score(FootballScore v)
        : value(std::move(v)) {}

    static Score none() { return None{}; }
    static Score cricket(CricketScore score) { return score; }
    static Score tennis(TennisScore score) { return score; }
    static Score race(RaceScore score) { return score; }
    static Score football(FootballScore score) { return score; }

    bool operator==(const Score&) const = default;

    static Score fromJson(const JsonValue& json);
    Json toJson() const;
};

} // namespace corvane

template <>
struct std::hash<corvane::Score> {
    size_t operator()(const corvane::Score& score) const noexcept;
};
