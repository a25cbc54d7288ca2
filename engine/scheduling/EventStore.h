#pragma once

#include "engine/base/Identifier.h"
#include "engine/base/Instant.h"
#include "engine/items/LiveItem.h"
#include "engine/source/FetchKind.h"

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <unordered_map>
#include <vector>

namespace corvane {

// The items of each source's last successful fetch of each kind, with the time of
// that fetch. A plain value owned by the scheduler, one operation at a time.
class EventStore {
public:
    // Stores one successful fetch of `kinds`: every named kind's entry becomes the
    // items (none null) filed under it, possibly none, fetched at `at`; the
    // source's other kinds keep their items and times.
    void replace(const SourceID& source, const std::set<FetchKind>& kinds,
                 const std::vector<LiveItemPtr>& items, Instant at);
    // Forgets every entry of `source`.
    void remove(const SourceID& source);
    // Forgets every source not in `sources`.
    void keepOnly(const std::set<SourceID>& sources);

    // When the stored entry of that source and kind was fetched; absent without one.
    std::optional<Instant> fetchedAt(const SourceID& source, FetchKind kind) const;

    // Whether a source's items of a kind are on show now.
    using Showing = std::function<bool(const SourceID&, FetchKind)>;

    // Everything shown, sources in `order` (unlisted ones contribute nothing),
    // kinds live, upcoming, reference. An id appears once: at the place of its
    // first appearance, with the content of its most recent fetch (on equal times
    // the first one wins). Calls `showing` once per stored (source, kind).
    std::vector<LiveItemPtr> items(const std::vector<SourceID>& order, const Showing& showing) const;

private:
    struct Entry {
        std::vector<LiveItemPtr> items; // in the order the source returned them
        Instant fetchedAt;
    };
    std::unordered_map<SourceID, std::map<FetchKind, Entry>> m_entries;
};

} // namespace corvane
