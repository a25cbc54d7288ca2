#pragma once

#include "engine/base/Instant.h"
#include "engine/items/TickerItem.h"
#include "engine/scheduling/SnapshotCache.h"

#include <mutex>
#include <optional>
#include <vector>

namespace corvane {

// Writes the composed items to the snapshot cache file, throttled: at most once
// a minute (once every 5 s when forced, as when fetching pauses), the same items
// again at most once an hour, and never an empty list.
//
// Safe from any thread; runs in the feed's snapshot handler and writes there. Two
// offers can never both pass the throttle.
class CacheSaver {
public:
    static constexpr double throttle = 60;
    static constexpr double forcedThrottle = 5;
    static constexpr double unchangedThrottle = 3600;

    explicit CacheSaver(SnapshotCache cache);

    const SnapshotCache& cache() const { return m_cache; }

    enum class Urgency { normal, forced };

    // Saves `items` as of `date` unless a throttle holds them back. A failed write
    // is logged on Log.feed ("Couldn't save the ticker cache: …") and counts as a
    // save for the throttles, so it is not retried at once.
    void offer(const std::vector<TickerItem>& items, Instant date, Urgency urgency = Urgency::normal);

private:
    const SnapshotCache m_cache;
    std::mutex m_lastSaveMutex;
    std::optional<Instant> m_lastSave; // the last claimed save; none before the first
    std::mutex m_lastItemsMutex;
    std::vector<TickerItem> m_lastItems; // the items of the last claimed save
};

} // namespace corvane
