#pragma once

#include "engine/base/Identifier.h"
#include "engine/base/Instant.h"
#include "engine/items/TickerItem.h"
#include "engine/scheduling/SnapshotCache.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <vector>

namespace corvane {

// Writes the composed items to the snapshot cache file, throttled: at most once
// a minute (once every 5 s when forced, as when fetching pauses), the same items
// again at most once an hour, and never an empty list.
//
// One saver serves one feed session. The next session's saver, its successor,
// takes the file over: from then on the earlier savers write nothing, so a
// snapshot of an ended session still being composed cannot bring its items
// back into the file.
//
// Safe from any thread; runs in the feed's snapshot handler and writes there. Two
// offers can never both pass the throttle, and no two writes of the savers of
// one file overlap.
class CacheSaver {
public:
    static constexpr double throttle = 60;
    static constexpr double forcedThrottle = 5;
    static constexpr double unchangedThrottle = 3600;

    explicit CacheSaver(SnapshotCache cache);

    const SnapshotCache& cache() const { return m_cache; }

    enum class Urgency { normal, forced };

    // Saves `items` as of `date` unless a throttle holds them back or a successor
    // has taken over. A failed write is logged on Log.feed ("Couldn't save the
    // ticker cache: …") and counts as a save for the throttles, so it is not
    // retried at once.
    void offer(const std::vector<TickerItem>& items, Instant date, Urgency urgency = Urgency::normal);

    // A saver of the same file with throttles of its own, which takes the file
    // over from this one and every earlier one: their writes end with the one
    // under way, if any. Cheap; does no file work.
    std::shared_ptr<CacheSaver> successor() const;

    // Drops from the file the items whose source is not among `sources`, keeping
    // the others and the time they were saved; removes the file when none is
    // left. Does nothing once a successor has taken over, or without a readable
    // file. Blocking file work: run it off the main thread. A failure is logged
    // on Log.feed like a failed save.
    void keepOnly(const std::set<SourceID>& sources) const;

private:
    // What the savers of one file share: whose turn it is to write, and the lock
    // that keeps their writes apart.
    struct Turns;

    CacheSaver(SnapshotCache cache, std::shared_ptr<Turns> turns, uint64_t turn);

    // Whether this saver may still write; call with the writing lock held.
    bool holdsTheFile() const;

    const SnapshotCache m_cache;
    const std::shared_ptr<Turns> m_turns;
    const uint64_t m_turn;
    std::mutex m_lastSaveMutex;
    std::optional<Instant> m_lastSave; // the last claimed save; none before the first
    std::mutex m_lastItemsMutex;
    std::vector<TickerItem> m_lastItems; // the items of the last claimed save
};

} // namespace corvane
