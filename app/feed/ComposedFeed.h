#pragma once

#include "engine/base/Identifier.h"
#include "engine/base/Instant.h"
#include "engine/items/ChangeDetector.h"
#include "engine/items/ItemChange.h"
#include "engine/items/TickerItem.h"
#include "engine/scheduling/SourceStatus.h"
#include "engine/source/FetchKind.h"

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace corvane {

// One scheduler snapshot made ready for the window: the display items in order,
// with the snapshot's changes, pulses, source statuses, what it fetched, its date
// and its paused flag unchanged. A plain value that may travel to any thread.
struct ComposedFeed {
    std::vector<TickerItem> items{};
    std::vector<ItemChange> changes{};
    std::vector<ChangeDetector::Pulse> pulses{};
    std::map<SourceID, SourceStatus> sources{};
    std::map<SourceID, std::set<FetchKind>> fetched{};
    Instant date{};
    bool isPaused = false;

    // Whether some source of this run has fetched successfully.
    bool hasLoaded() const;
    // The error text of a source that reports one (the first in id order); none
    // when no source does.
    std::optional<std::string> firstError() const;

    bool operator==(const ComposedFeed&) const = default;
};

} // namespace corvane
