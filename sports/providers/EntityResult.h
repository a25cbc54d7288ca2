#pragma once

#include "sports/model/Follow.h"
#include "sports/model/Sport.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace corvane {

// A followable team, player, competition or whole sport, as a search or the
// built-in catalogue offers it. Identified by `id`; compared and hashed over every
// field.
struct EntityResult {
    std::string id; // e.g. "football.arsenal", or a whole-sport follow's id
    Sport sport = Sport::cricket;
    Follow::Kind kind = Follow::Kind::team;
    std::string name;                  // display name
    std::optional<std::string> detail; // a second line in search results (country, league)
    std::vector<std::string> codes;    // matched against item tags; always upper-case

    EntityResult() = default;
    // Upper-cases each code (the same for every locale); stores the rest as given.
    EntityResult(std::string id, Sport sport, Follow::Kind kind, std::string name,
                 std::optional<std::string> detail, std::vector<std::string> codes);

    // The whole-sport entry: the id and name of Follow::all(sport), no codes.
    static EntityResult all(Sport sport);

    // The follow choosing this entry adds: not a favourite, the detail dropped.
    Follow follow() const;

    bool operator==(const EntityResult&) const = default;
};

} // namespace corvane

template <>
struct std::hash<corvane::EntityResult> {
    size_t operator()(const corvane::EntityResult& entity) const noexcept;
};
