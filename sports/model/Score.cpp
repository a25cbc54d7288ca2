/*
 * Stores the score of any supported sport as JSON and hashes it. The JSON key names the sport, and
 * its value holds that sport's own score under "_0", which the sport's type reads and writes
 * itself. Hashing picks a `hashInto` overload by the type held. A new sport needs a name in the
 * list, a branch in the reader and in the writer, and an overload.
 */
#include "sports/model/Score.h"

#include "engine/base/HashCombine.h"

#include <array>
#include <string_view>

namespace corvane {

namespace {

constexpr std::array<std::string_view, 5> caseNames{"none", "cricket", "tennis", "race", "football"};

// `fromJson` looks for the score under this same key, so the two must change together.
Json payload(Json value) {
    Json object = Json::object();
    object["_0"] = std::move(value);
    return object;
}

// Mixes in the length before the elements of each list, so that where one list ends and the next
// begins also affects the result. Fields are mixed in a fixed order, since equal scores must give
// equal hashes.
void hashInto(size_t& seed, const CricketScore& score) {
    hashCombine(seed, score.innings.size());
    for (const auto& innings : score.innings) {
        hashCombineValue(seed, innings.team);
        hashCombineValue(seed, innings.runs);
        hashCombineValue(seed, innings.wickets);
        hashCombineValue(seed, innings.balls);
        hashCombineValue(seed, innings.declared);
    }
    hashCombineValue(seed, score.target);
    hashCombineValue(seed, score.ballsPerInnings);
    hashCombine(seed, score.batters.size());
    for (const auto& batter : score.batters) {
        hashCombineValue(seed, batter.name);
        hashCombineValue(seed, batter.runs);
        hashCombineValue(seed, batter.balls);
        hashCombineValue(seed, batter.fours);
        hashCombineValue(seed, batter.sixes);
        hashCombineValue(seed, batter.onStrike);
    }
    // Presence goes in first, so a missing bowler and a bowler with default values feed the hash
    // differently.
    hashCombine(seed, score.bowler.has_value());
    if (score.bowler) {
        hashCombineValue(seed, score.bowler->name);
        hashCombineValue(seed, score.bowler->balls);
        hashCombineValue(seed, score.bowler->runs);
        hashCombineValue(seed, score.bowler->wickets);
    }
    hashCombineValue(seed, score.recentBalls);
    hashCombineValue(seed, score.lastWicket);
}

void hashInto(size_t& seed, const TennisScore& score) {
    hashCombine(seed, score.sets.size());
    for (const auto& set : score.sets) {
        hashCombineValue(seed, set.a);
        hashCombineValue(seed, set.b);
    }
    hashCombineValue(seed, score.server);
    hashCombineValue(seed, score.points);
    hashCombineValue(seed, score.inTiebreak);
    hashCombineValue(seed, score.bestOf);
}

void hashInto(size_t& seed, const RaceScore& score) {
    hashCombineValue(seed, score.lap);
    hashCombineValue(seed, score.totalLaps);
    hashCombine(seed, score.order.size());
    for (const auto& position : score.order) {
        hashCombineValue(seed, position.position);
        hashCombineValue(seed, position.driver);
        // The index tells apart gaps that the value alone cannot: one second and one lap, or the
        // leader and an unknown gap, which have no value to mix in.
        hashCombine(seed, position.gap.value.index());
        if (auto* s = position.gap.as<RaceGap::Seconds>())
            hashCombineValue(seed, s->value);
        else if (auto* l = position.gap.as<RaceGap::Laps>())
            hashCombineValue(seed, l->value);
    }
}

void hashInto(size_t& seed, const FootballScore& score) {
    hashCombineValue(seed, score.home);
    hashCombineValue(seed, score.away);
    hashCombineValue(seed, score.minute);
}

// Adds nothing, but `std::visit` needs an overload for every alternative or the hash would not
// compile.
void hashInto(size_t&, const Score::None&) {}

} // namespace

Score Score::fromJson(const JsonValue& json) {
    const auto [name, caseValue] = json.singleCase(caseNames);
    caseValue.requireObject();
    if (name == "cricket")
        return caseValue.get<CricketScore>("_0");
    if (name == "tennis")
        return caseValue.get<TennisScore>("_0");
    if (name == "race")
        return caseValue.get<RaceScore>("_0");
    if (name == "football")
        return caseValue.get<FootballScore>("_0");
    // Only "none" gets this far. Its value must still be an object, because that check comes
    // before the names are compared.
    return None{};
}

Json Score::toJson() const {
    if (auto* cricket = as<CricketScore>())
        return encodeCase("cricket", payload(cricket->toJson()));
    if (auto* tennis = as<TennisScore>())
        return encodeCase("tennis", payload(tennis->toJson()));
    if (auto* race = as<RaceScore>())
        return encodeCase("race", payload(race->toJson()));
    if (auto* football = as<FootballScore>())
        return encodeCase("football", payload(football->toJson()));
    return encodeCase("none");
}

} // namespace corvane

// The seed is the index of the alternative, so an empty score hashes to its index alone and scores
// of different sports start from different seeds. The qualified call reaches the overloads in the
// unnamed namespace because they are in this same source file.
size_t std::hash<corvane::Score>::operator()(const corvane::Score& score) const noexcept {
    size_t seed = score.value.index();
    std::visit([&seed](const auto& payload) { corvane::hashInto(seed, payload); }, score.value);
    return seed;
}
