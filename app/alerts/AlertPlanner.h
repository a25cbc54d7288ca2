#pragma once

#include "engine/base/Identifier.h"
#include "engine/base/Instant.h"
#include "engine/items/ItemChange.h"
#include "engine/items/TickerItem.h"
#include "engine/system/AlertNote.h"

#include <map>
#include <set>
#include <string>
#include <vector>

namespace corvane {

// Turns the changes of an update into notification notes: only changes of the
// chosen kinds, at most one note per item, and none for an item that had one in
// the last minute. A value owned by the window controller on the main thread; it
// posts nothing and reads no settings. Never fails.
struct AlertPlanner {
    // How long an item stays quiet after a note, in seconds.
    static constexpr double quietInterval = 60;

    // Item id -> when the last note for that item was made. Never stored.
    std::map<std::string, Instant> lastSent;

    // The notes to post now for `changes`, in the order of each item's first
    // change of a kind in `kinds`; each tells the item's first major change, or
    // its first change when none is major. Changes of items missing from `items`
    // give nothing. First forgets notes `quietInterval` or more old, on every
    // call; then records the notes it returns.
    std::vector<AlertNote> notes(const std::vector<ItemChange>& changes, const std::vector<TickerItem>& items,
                                 const std::set<ChangeKind>& kinds, Instant now);

    // The note telling `change` of `item`, planned at `at`.
    static AlertNote note(const ItemChange& change, const TickerItem& item, Instant at);

    bool operator==(const AlertPlanner&) const = default;
};

} // namespace corvane
