/*
 * Edits a watch list by value: each edit expands the stored list with effective(), changes a copy
 * and passes it through stored(), which turns the standard list back into an empty one. Edits that
 * are refused return the list as it was given. moving() finds its instrument by key and leaves the
 * reordering to movingFromOffsets().
 */
#include "markets/Watchlist.h"

#include "markets/upstox/UpstoxWatchlist.h"

#include <algorithm>
#include <limits>

namespace corvane {

namespace {

// The stored form of an edited list: the standard list is stored as empty.
std::vector<UpstoxInstrument> stored(std::vector<UpstoxInstrument> list) {
    if (list == UpstoxWatchlist::standard())
        return {};
    return list;
}

// a + b, held to the range of int64.
int64_t saturatingAdd(int64_t a, int64_t b) {
    // The limit is moved to the other side of the comparison so that the test itself cannot
    // overflow.
    if (b > 0 && a > std::numeric_limits<int64_t>::max() - b)
        return std::numeric_limits<int64_t>::max();
    if (b < 0 && a < std::numeric_limits<int64_t>::min() - b)
        return std::numeric_limits<int64_t>::min();
    return a + b;
}

} // namespace

// The result can refer to `list` itself, so the argument must outlive it.
const std::vector<UpstoxInstrument>& Watchlist::effective(const std::vector<UpstoxInstrument>& list) {
    return list.empty() ? UpstoxWatchlist::standard() : list;
}

bool Watchlist::contains(const UpstoxInstrument& instrument, const std::vector<UpstoxInstrument>& list) {
    const auto& current = effective(list);
    return std::any_of(current.begin(), current.end(),
                       [&](const UpstoxInstrument& held) { return held.key == instrument.key; });
}

std::vector<UpstoxInstrument> Watchlist::adding(const UpstoxInstrument& instrument,
                                                const std::vector<UpstoxInstrument>& list) {
    if (contains(instrument, list) || effective(list).size() >= UpstoxWatchlist::limit)
        return list;
    // Adding to an empty list gives the standard instruments plus the new one.
    std::vector<UpstoxInstrument> result = effective(list);
    result.push_back(instrument);
    return stored(std::move(result));
}

std::vector<UpstoxInstrument> Watchlist::removing(std::string_view key,
                                                  const std::vector<UpstoxInstrument>& list) {
    std::vector<UpstoxInstrument> result = effective(list);
    std::erase_if(result, [&](const UpstoxInstrument& held) { return held.key == key; });
    // An empty result would stand for the standard list, so removing the last instrument would
    // bring all of those back.
    if (result.empty())
        return list;
    return stored(std::move(result));
}

std::vector<UpstoxInstrument> Watchlist::moving(std::string_view key, int64_t step,
                                                const std::vector<UpstoxInstrument>& list) {
    const auto& current = effective(list);
    const auto found = std::find_if(current.begin(), current.end(),
                                    [&](const UpstoxInstrument& held) { return held.key == key; });
    if (found == current.end())
        return list;
    const auto index = static_cast<int64_t>(found - current.begin());
    const int64_t target =
        std::clamp<int64_t>(saturatingAdd(index, step), 0, static_cast<int64_t>(current.size()) - 1);
    if (target == index)
        return list;
    // The destination counts places before the removal: from index 1 to 3 it is 4, from 3 to 1 it
    // is 1.
    return movingFromOffsets({index}, index < target ? target + 1 : target, list);
}

std::vector<UpstoxInstrument> Watchlist::movingFromOffsets(const std::set<int64_t>& offsets,
                                                           int64_t destination,
                                                           const std::vector<UpstoxInstrument>& list) {
    std::vector<UpstoxInstrument> remaining = effective(list);
    const auto count = static_cast<int64_t>(remaining.size());

    std::vector<UpstoxInstrument> moved;
    int64_t below = 0;
    for (int64_t offset : offsets) {
        if (offset < destination)
            ++below;
        if (offset >= 0 && offset < count)
            moved.push_back(remaining[static_cast<size_t>(offset)]);
    }
    // Erasing from the highest offset down keeps the lower ones valid.
    for (auto offset = offsets.rbegin(); offset != offsets.rend(); ++offset)
        if (*offset >= 0 && *offset < count)
            remaining.erase(remaining.begin() + *offset);

    // Taking out earlier instruments shifts the destination: in A B C D, moving offsets 0 and 2 to
    // 3 leaves B D, inserts at 3 - 2 = 1 and gives B A C D.
    const int64_t insertAt =
        std::clamp<int64_t>(saturatingAdd(destination, -below), 0, static_cast<int64_t>(remaining.size()));
    remaining.insert(remaining.begin() + insertAt, moved.begin(), moved.end());
    return stored(std::move(remaining));
}

} // namespace corvane
