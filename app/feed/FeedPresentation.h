#pragma once

#include "engine/base/Identifier.h"
#include "engine/base/Instant.h"
#include "engine/base/RawValueEnum.h"
#include "engine/items/TickerItem.h"
#include "engine/scheduling/SnapshotCache.h"
#include "engine/source/RefreshMode.h"

#include <set>
#include <vector>

namespace corvane {

// How the feed presents items that are not fresh from this run: the cached list
// of the last run, and everything while the network is down. Pure; main thread.
class FeedPresentation {
public:
    FeedPresentation() = delete;

    // What the window shows besides the items (see Feed).
    enum class State { loaded, waiting, offline, failing };

    // How old a cached list may be before all of it shows stale, per mode (s).
    static double staleLimit(RefreshMode mode);

    // The saved items of `sources`, in their order. Within the mode's stale limit
    // of `now` they keep their own stale flags; beyond it all are stale.
    static std::vector<TickerItem> cached(const SnapshotCache::Saved& saved,
                                          const std::set<SourceID>& sources, RefreshMode mode, Instant now);

    // Every item marked stale while `offline`; the items unchanged otherwise.
    static std::vector<TickerItem> items(std::vector<TickerItem> items, bool offline);
};

template <>
struct EnumRawValues<FeedPresentation::State> {
    static constexpr std::array values{
        std::pair{FeedPresentation::State::loaded, std::string_view("loaded")},
        std::pair{FeedPresentation::State::waiting, std::string_view("waiting")},
        std::pair{FeedPresentation::State::offline, std::string_view("offline")},
        std::pair{FeedPresentation::State::failing, std::string_view("failing")},
    };
};

} // namespace corvane
