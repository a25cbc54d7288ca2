#pragma once

#include "engine/base/Instant.h"
#include "sports/model/Follow.h"

#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace corvane {

// The user's choices that shape the composed list: favourite ids, hidden ids with
// the moment each stops hiding, and the follow list. An entry of either list also
// covers every id that starts with the entry followed by "#" (the item's parts).
// A plain value, compared over all three fields.
struct FeedPreferences {
    std::set<std::string> favourites{};
    std::map<std::string, Instant> hiddenUntil{};
    std::vector<Follow> follows{}; // in the user's order

    // Whether a favourite entry covers `id`.
    bool isFavourite(std::string_view id) const;
    // Whether an entry that covers `id` still hides it at `date` (its end later
    // than `date`); entries whose time has passed hide nothing.
    bool isHidden(std::string_view id, Instant date) const;

    // Whether `entry` covers `id`: the same id, or `id` starts with entry + "#".
    static bool covers(std::string_view entry, std::string_view id);

    bool operator==(const FeedPreferences&) const = default;
};

} // namespace corvane
