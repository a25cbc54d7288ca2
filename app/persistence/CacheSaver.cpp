#include "app/persistence/CacheSaver.h"

#include "engine/base/Log.h"

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <system_error>

namespace corvane {

struct CacheSaver::Turns {
    // The turn of the saver that holds the file; each successor takes the next.
    std::atomic<uint64_t> current{0};
    // Held through every write, so that a saver that has lost the file cannot
    // write after its successor has cleaned it.
    std::mutex writing;
};

namespace {

void logFailure(const std::string& reason) {
    Log::feed().error("Couldn't save the ticker cache: " + reason);
}

} // namespace

CacheSaver::CacheSaver(SnapshotCache cache)
    : CacheSaver(std::move(cache), std::make_shared<Turns>(), 0) {}

CacheSaver::CacheSaver(SnapshotCache cache, std::shared_ptr<Turns> turns, uint64_t turn)
    : m_cache(std::move(cache))
    , m_turns(std::move(turns))
    , m_turn(turn) {}

bool CacheSaver::holdsTheFile() const {
    return m_turns->current.load() == m_turn;
}

void CacheSaver::offer(const std::vector<TickerItem>& items, Instant date, Urgency urgency) {
    // An empty strip never replaces what the next launch would show.
    if (items.empty())
        return;
    std::optional<Instant> lastSave;
    {
        std::lock_guard lock(m_lastSaveMutex);
        lastSave = m_lastSave;
    }
    bool unchanged = false;
    {
        std::lock_guard lock(m_lastItemsMutex);
        unchanged = items == m_lastItems;
    }
    if (unchanged && lastSave && date - *lastSave < unchangedThrottle)
        return;
    {
        std::lock_guard lock(m_lastSaveMutex);
        const double wait = urgency == Urgency::forced ? forcedThrottle : throttle;
        if (m_lastSave && date - *m_lastSave < wait)
            return;
        m_lastSave = date;
    }
    {
        std::lock_guard lock(m_lastItemsMutex);
        m_lastItems = items;
    }
    std::lock_guard lock(m_turns->writing);
    if (!holdsTheFile())
        return;
    try {
        m_cache.save(items, date);
    } catch (const std::exception& error) {
        logFailure(error.what());
    }
}

std::shared_ptr<CacheSaver> CacheSaver::successor() const {
    const uint64_t turn = m_turns->current.fetch_add(1) + 1;
    return std::shared_ptr<CacheSaver>(new CacheSaver(m_cache, m_turns, turn));
}

void CacheSaver::keepOnly(const std::set<SourceID>& sources) const {
    std::lock_guard lock(m_turns->writing);
    // A later successor cleans the file for its own sources.
    if (!holdsTheFile())
        return;
    std::optional<SnapshotCache::Saved> saved = m_cache.load();
    if (!saved)
        return;
    const auto dropped =
        std::erase_if(saved->items, [&](const TickerItem& item) { return !sources.contains(item.source); });
    if (dropped == 0)
        return;
    if (saved->items.empty()) {
        std::error_code error;
        std::filesystem::remove(m_cache.url(), error);
        if (error)
            logFailure(error.message());
        return;
    }
    try {
        m_cache.save(saved->items, saved->savedAt);
    } catch (const std::exception& error) {
        logFailure(error.what());
    }
}

} // namespace corvane
