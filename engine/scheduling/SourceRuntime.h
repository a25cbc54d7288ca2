#pragma once

#include "engine/base/Identifier.h"
#include "engine/base/Instant.h"
#include "engine/scheduling/ItemFacts.h"
#include "engine/source/FetchKind.h"
#include "engine/source/PollPolicy.h"

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace corvane {

// What the schedule planner remembers of one source. A plain value; the planner
// keeps it up to date, readers (the snapshot's statuses) only look.
struct SourceRuntime {
    std::set<FetchKind> kinds; // the kinds the source serves
    PollPolicy policy;
    // Facts of the items of the last successful fetch of each kind.
    std::map<FetchKind, std::vector<ItemFacts>> items{};
    // When each kind was last fetched successfully.
    std::map<FetchKind, Instant> lastFetch{};
    // Kinds asked for out of turn: due at once until fetched.
    std::set<FetchKind> requested{};
    // Ids of live items that have just finished and wait for one confirming fetch.
    std::set<std::string> awaitingConfirmation{};
    // Consecutive failed fetches.
    int64_t failures = 0;
    // End of the back-off after the last failure; it holds every kind.
    std::optional<Instant> blockedUntil{};
    // Text of the last failure; a SourceError's description().
    std::optional<std::string> lastError{};
    // The primary this source stands in for; none for a primary.
    std::optional<SourceID> standbyFor{};

    bool operator==(const SourceRuntime&) const = default;
};

} // namespace corvane
