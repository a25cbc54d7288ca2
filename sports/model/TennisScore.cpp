#include "sports/model/TennisScore.h"

#include <algorithm>

namespace corvane {

namespace {

constexpr int64_t gamesToWinSet = 6;
constexpr int64_t tiebreakSetGames = 7;
constexpr int64_t pointsToWinGame = 3; // a game is won from 40, the third point

} // namespace

bool TennisSet::isComplete() const {
    const int64_t hi = std::max(a, b);
    const int64_t lo = std::min(a, b);
    if (hi < gamesToWinSet)
        return false;
    // Counts read from a feed can be anything; a difference too large for int64 is
    // still a lead of two games or more.
    int64_t lead = 0;
    if (__builtin_sub_overflow(hi, lo, &lead) || lead >= 2)
        return true;
    return hi == tiebreakSetGames && lo == gamesToWinSet;
}

std::optional<int64_t> TennisSet::winner() const {
    if (!isComplete())
        return std::nullopt;
    return a > b ? 0 : 1;
}

TennisSet TennisSet::fromJson(const JsonValue& value) {
    return TennisSet{value.get<int64_t>("a"), value.get<int64_t>("b")};
}

Json TennisSet::toJson() const {
    Json object = Json::object();
    object["a"] = a;
    object["b"] = b;
    return object;
}

std::vector<TennisSet> TennisScore::completedSets() const {
    std::vector<TennisSet> out;
    std::copy_if(sets.begin(), sets.end(), std::back_inserter(out),
                 [](const TennisSet& s) { return s.isComplete(); });
    return out;
}

bool TennisScore::isBreakPoint() const {
    if (inTiebreak || !server || !points || points->size() != 2)
        return false;
    // Only 0 and 1 name a player; anything else read from a feed must not index.
    if (*server != 0 && *server != 1)
        return false;
    const size_t serving = static_cast<size_t>(*server);
    const int64_t receiverPoints = (*points)[1 - serving];
    const int64_t serverPoints = (*points)[serving];
    if (receiverPoints < pointsToWinGame)
        return false;
    return serverPoints < receiverPoints;
}

TennisScore TennisScore::fromJson(const JsonValue& value) {
    return TennisScore{
        .sets = value.get<std::vector<TennisSet>>("sets"),
        .server = value.getOptional<int64_t>("server"),
        .points = value.getOptional<std::vector<int64_t>>("points"),
        .inTiebreak = value.get<bool>("inTiebreak"),
        .bestOf = value.get<int64_t>("bestOf"),
    };
}

Json TennisScore::toJson() const {
    Json object = Json::object();
    object["sets"] = corvane::toJson(sets);
    putOptional(object, "server", server);
    putOptional(object, "points", points);
    object["inTiebreak"] = inTiebreak;
    object["bestOf"] = bestOf;
    return object;
}

} // namespace corvane
