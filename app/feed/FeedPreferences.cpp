/*
 * Matches item ids against the user's entries by a linear scan, since an entry may cover many ids.
 */
#include "app/feed/FeedPreferences.h"

#include <algorithm>

namespace corvane {

// Entry "a1" covers "a1" and "a1#x" but not "a12", where the next character isn't "#".
bool FeedPreferences::covers(std::string_view entry, std::string_view id) {
    if (id == entry)
        return true;
    return id.size() > entry.size() && id.starts_with(entry) && id[entry.size()] == '#';
}

bool FeedPreferences::isFavourite(std::string_view id) const {
    return std::ranges::any_of(favourites, [&](const std::string& entry) { return covers(entry, id); });
}

bool FeedPreferences::isHidden(std::string_view id, Instant date) const {
    return std::ranges::any_of(
        hiddenUntil, [&](const auto& entry) { return covers(entry.first, id) && entry.second > date; });
}

} // namespace corvane
