#pragma once

#include "sports/model/Sport.h"
#include "sports/providers/EntityResult.h"

#include <string>
#include <string_view>
#include <vector>

namespace corvane {

// The built-in things to follow in cricket, tennis and football (F1's drivers and
// teams come from the calendar provider's grid), with the search and suggestions
// the follow search, the providers and the settings offer over any such list.
// The lists are built once, thread-safely, on first use; every operation is a pure
// function of its arguments and never fails.
class FollowCatalog {
public:
    FollowCatalog() = delete;

    // The sport's built-in entries in catalogue order; none for F1.
    static const std::vector<EntityResult>& entries(Sport sport);

    // The entries of `entries` matching `query`, best first. The query is trimmed of
    // spaces and tabs (not line breaks); both sides are compared case- and
    // accent-blind. Best is a first code equal to the query, then a name beginning
    // with it, then a word of the name beginning with it, then any code equal to
    // it, then a detail containing it; ties keep the list's order. An empty query
    // finds nothing.
    static std::vector<EntityResult> search(std::string_view query, const std::vector<EntityResult>& entries);

    // For each of `ids` in turn, the first entry with that id; unknown ids are skipped.
    static std::vector<EntityResult> ids(const std::vector<std::string>& ids,
                                         const std::vector<EntityResult>& entries);

    // One-click suggestions: the whole-sport entry, then four fixed picks for
    // cricket, tennis and football, or for F1 the first three teams and the first
    // three players of `found` (which only F1 reads).
    static std::vector<EntityResult> quickPicks(Sport sport, const std::vector<EntityResult>& found);
};

} // namespace corvane
