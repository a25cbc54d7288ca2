#pragma once

#include "engine/base/Instant.h"
#include "engine/items/Activity.h"
#include "engine/items/FormatContext.h"
#include "engine/items/LiveItem.h"
#include "engine/items/TickerItem.h"

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace corvane {

// What the composer needs besides the items: the facts the items cannot know
// about themselves. Ids missing from a map or set simply lack that fact; entries
// for ids that are not among `items` are ignored.
struct CompositionInput {
    std::vector<LiveItemPtr> items;                            // in the scheduler's order, none null
    FormatContext context;                                     // its `now` is the composition's instant
    std::unordered_set<std::string> favourites;                // ids the user marked
    std::unordered_map<std::string, int64_t> favouriteRank;    // lower sorts earlier
    std::unordered_map<std::string, Instant> lastChange;       // last detected change
    std::unordered_map<std::string, Instant> promotedUntil;    // end of a big moment's promotion
    std::unordered_set<std::string> staleIDs;                  // judged stale by the scheduler
    std::unordered_map<std::string, std::string> delayedNotes; // "Score delayed", appended to the line
};

// Turns the shown items into the ordered display list: decides each item's group
// and status dot, its favourite, stale and promoted marks and its final text, and
// sorts promoted items first, then by group, favourites, rank, recency, priority
// and id. Holds no state and touches nothing shared: safe on any thread.
class TickerComposer {
public:
    TickerComposer() = delete;

    // A scheduled item starting at most this far ahead is starting soon (seconds).
    static constexpr double startingSoonWindow = 1800;
    // A finished item stays a recent result this long after it ended (seconds).
    static constexpr double recentResultWindow = 21600;

    // The display list in order; items finished too long ago are left out.
    static std::vector<TickerItem> compose(const CompositionInput& input);

    // The display group of an activity at `now`; absent when the item is not shown.
    static std::optional<TickerItem::Group> group(const Activity& activity, Instant now);
    // The status dot of an activity at `now`; absent for reference data.
    static std::optional<StatusDot> dot(const Activity& activity, Instant now);
};

} // namespace corvane
