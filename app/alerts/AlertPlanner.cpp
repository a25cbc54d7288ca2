/*
 * Picks which changes become notes and words them. notes() filters by kind, then lets the first
 * kept change of each item decide whether that item gets a note; note() builds the title, body and
 * id from the chosen change and the item's current text. lastSent carries the quiet time from one
 * call to the next, so the same planner has to be kept between updates.
 */
#include "app/alerts/AlertPlanner.h"

#include "engine/base/Numbers.h"
#include "engine/base/UnicodeText.h"

#include <algorithm>
#include <unordered_set>

namespace corvane {

namespace {

constexpr std::string_view separator = " · ";

// The first word of the value, so that a summary already naming the score is not
// followed by it again.
std::optional<std::string_view> firstWord(std::string_view value) {
    size_t start = 0;
    while (start < value.size()) {
        // Without a further space find gives npos, which is capped to the end of the text. Leading
        // spaces make empty words and are stepped over: "  2-1 67'" gives "2-1", and a blank value
        // gives none.
        const size_t end = std::min(value.find(' ', start), value.size());
        if (end > start)
            return value.substr(start, end - start);
        start = end + 1;
    }
    return std::nullopt;
}

std::string word(const ItemChange& change) {
    if (change.title)
        return UnicodeText::capitalized(*change.title);
    if (change.kind == ChangeKind::started)
        return "Under way";
    if (change.kind == ChangeKind::finished)
        return "Result";
    return "Update";
}

// With the value "2-1 67'", the summary "Goal, 2-1" stands alone, while "Goal" becomes "Goal · 2-1
// 67'".
std::string body(const ItemChange& change, const TickerItem& item) {
    std::string text;
    if (change.summary) {
        text = *change.summary;
        const auto first = firstWord(item.text.value);
        if (first && text.find(*first) == std::string::npos) {
            text += separator;
            text += item.text.value;
        }
    } else {
        text = item.text.value;
    }
    return text.empty() ? item.text.plain() : text;
}

} // namespace

std::vector<AlertNote> AlertPlanner::notes(const std::vector<ItemChange>& changes,
                                           const std::vector<TickerItem>& items,
                                           const std::set<ChangeKind>& kinds, Instant now) {
    // Has to run before the lookup below, which tests only whether an entry exists. An entry
    // exactly 60 seconds old goes, one of 59 seconds stays.
    std::erase_if(lastSent, [&](const auto& entry) { return now.since(entry.second) >= quietInterval; });

    std::vector<const ItemChange*> kept;
    for (const auto& change : changes)
        if (kinds.contains(change.kind))
            kept.push_back(&change);

    std::vector<AlertNote> result;
    std::unordered_set<std::string> handled;
    for (const ItemChange* change : kept) {
        // An item counts as handled even when it is skipped below, so its later
        // changes in this call are not considered again.
        if (!handled.insert(change->itemID).second)
            continue;
        // Skipping leaves the recorded time as it is, so a steady stream of changes cannot keep an
        // item quiet for longer than the interval.
        if (lastSent.contains(change->itemID))
            continue;
        const auto item = std::find_if(items.begin(), items.end(), [&](const TickerItem& candidate) {
            return candidate.id == change->itemID;
        });
        if (item == items.end())
            continue;
        // Searches the filtered list, so a major change of a kind not asked for is never the one
        // told.
        const auto major = std::find_if(kept.begin(), kept.end(), [&](const ItemChange* candidate) {
            return candidate->itemID == change->itemID && candidate->isMajor;
        });
        const ItemChange& told = major != kept.end() ? **major : *change;
        lastSent[change->itemID] = now;
        result.push_back(note(told, *item, now));
    }
    return result;
}

AlertNote AlertPlanner::note(const ItemChange& change, const TickerItem& item, Instant at) {
    std::string title = word(change);
    title += separator;
    title += item.text.label;
    // Whole seconds are enough to tell an item's notes apart, since notes() keeps them at least
    // quietInterval from each other.
    return AlertNote{
        .id = item.id + "@" + formatInteger(saturatingInt64(at.secondsSinceReferenceDate())),
        .title = std::move(title),
        .body = body(change, item),
        .thread = item.id,
        .link = item.link,
    };
}

} // namespace corvane
