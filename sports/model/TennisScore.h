#pragma once

#include "engine/base/Json.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace corvane {

// Games of one set: `a` for the event's first participant, `b` for the second.
struct TennisSet {
    int64_t a = 0;
    int64_t b = 0;

    // Decided: six or more games and two ahead, or 7-6 by a tiebreak. There is no
    // other rule for long final sets, so 8-7 is still open.
    bool isComplete() const;
    // 0 or 1 for the participant who won the set; absent while it is open.
    std::optional<int64_t> winner() const;

    bool operator==(const TennisSet&) const = default;

    static TennisSet fromJson(const JsonValue& value);
    Json toJson() const;
};

// A tennis match's score. JSON keys are the field names; absent optionals are
// left out and a missing or null key reads as absent.
struct TennisScore {
    std::vector<TennisSet> sets{}; // in playing order; the last may be in progress
    // Who serves the current game: 0 the first participant, 1 the second. A value
    // read from outside data may be anything; other values mean nobody known.
    std::optional<int64_t> server{};
    // Points of the current game (of the tiebreak while in one) as counts 0, 1, 2,
    // 3, 4 ..., first participant's then second's; meaningful only as a pair.
    std::optional<std::vector<int64_t>> points{};
    bool inTiebreak = false;
    int64_t bestOf = 3;

    // The complete sets, in order, wherever an open set stands among them.
    std::vector<TennisSet> completedSets() const;
    // The receiver is one point from winning the game on the other's serve. Never
    // inside a tiebreak, and never without a pair of points or a server of 0 or 1.
    bool isBreakPoint() const;

    bool operator==(const TennisScore&) const = default;

    static TennisScore fromJson(const JsonValue& value);
    Json toJson() const;
};

} // namespace corvane
