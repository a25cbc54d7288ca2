#pragma once

#include "engine/base/Json.h"
#include "engine/base/RawValueEnum.h"
#include "sports/model/Sport.h"

#include <functional>
#include <set>
#include <string>
#include <vector>

namespace corvane {

// One thing the user follows: a team, a player, a competition or a whole sport.
// The settings keep the follow list as a JSON array of these under "follows":
// {"id", "sport", "kind", "name", "isFavourite", "codes"}, every key required.
// Identified by `id`; equality still covers every field.
struct Follow {
    enum class Kind {
        team,
        player,
        competition,
        all, // the whole sport
    };

    std::string id;
    Sport sport = Sport::cricket;
    Kind kind = Kind::team;
    std::string name; // shown in the settings
    bool isFavourite = false;
    std::vector<std::string> codes; // matched exactly against item tags; order kept

    Follow() = default;
    // Upper-cases each code (the same for every locale); stores the rest as given.
    Follow(std::string id, Sport sport, Kind kind, std::string name, bool isFavourite,
           std::vector<std::string> codes);

    // The whole-sport follow: id "all.cricket", name "All Cricket", no codes.
    static Follow all(Sport sport);

    // A whole-sport follow matches anything; any other matches when one of its
    // codes is among `tags` (exact, case-sensitive).
    bool matches(const std::set<std::string>& tags) const;

    // Whether `follows` lets anything of `sport` through: an empty list covers
    // every sport, otherwise some follow must be of that sport.
    static bool covers(Sport sport, const std::vector<Follow>& follows);

    // Whether an event or table of `sport` with `tags` passes `follows`. An empty
    // list passes everything; any F1 follow passes every F1 item; otherwise a
    // follow of the sport must match the tags.
    static bool includes(Sport sport, const std::set<std::string>& tags, const std::vector<Follow>& follows);

    bool operator==(const Follow&) const = default;

    // Reads values exactly as stored: codes are not upper-cased again.
    static Follow fromJson(const JsonValue& value);
    Json toJson() const;
};

template <>
struct EnumRawValues<Follow::Kind> {
    static constexpr std::array values{
        std::pair{Follow::Kind::team, std::string_view("team")},
        std::pair{Follow::Kind::player, std::string_view("player")},
        std::pair{Follow::Kind::competition, std::string_view("competition")},
        std::pair{Follow::Kind::all, std::string_view("all")},
    };
};

} // namespace corvane

template <>
struct std::hash<corvane::Follow> {
    size_t operator()(const corvane::Follow& follow) const noexcept;
};
