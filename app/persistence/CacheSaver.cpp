#include "app/persistence/CacheSaver.h"

#include "engine/base/Log.h"

namespace corvane {

CacheSaver::CacheSaver(SnapshotCache cache)
    : m_cache(std::move(cache)) {}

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
    try {
        m_cache.save(items, date);
    } catch (const std::exception& error) {
        Log::feed().error(std::string("Couldn't save the ticker cache: ") + error.what());
    }
}

} // namespace corvane
