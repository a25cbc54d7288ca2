#pragma once

#include <optional>
#include <string>
#include <vector>

namespace corvane {

// Which item the scrolling row places next: the items in display order, pass
// after pass, with an optional interlude item once between two passes, and
// promoted items ahead of everything else. The owner replaces `order` and
// `interlude` with each new content and appends to `promotions`. A value; any
// thread, one at a time.
struct CycleQueue {
    // Item ids in display order: one pass.
    std::vector<std::string> order;
    // The item shown once between two passes; never shown on its own.
    std::optional<std::string> interlude;
    // Ids to show next, oldest first. Ids no longer in `order` are dropped when
    // the queue is asked for its next id.
    std::vector<std::string> promotions;

    bool operator==(const CycleQueue&) const = default;

    // The id to place after `after` (the id placed last, or none at the start),
    // or none when `order` is empty. Drops stale promotions and uses up the
    // promotion it returns; a promoted item is followed by its own successor in
    // `order`. An id no longer in `order` is followed by the first one.
    std::optional<std::string> next(const std::optional<std::string>& after);
};

} // namespace corvane
