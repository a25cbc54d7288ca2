/*
 * Compares each item with the version of the same id kept from the previous ingest, gathers its
 * changes, and picks at most one of them to pulse. The loop reads the old versions, so the map is
 * replaced only after it; the other maps are then pruned to the ids that remain. An id that drops
 * out and returns later therefore counts as new, with its cooldown forgotten.
 */
#include "engine/items/ChangeDetector.h"

namespace corvane {

ChangeDetector::Result ChangeDetector::ingest(const std::vector<LiveItemPtr>& items, Instant now,
                                              const std::set<ChangeKind>& muted) {
    Result result;
    for (const auto& item : items) {
        const std::string id = item->id();
        // Every item is compared with the map as it stood before this ingest, so two
        // items sharing an id both see the same earlier version.
        const auto previous = m_previous.find(id);
        if (previous == m_previous.end())
            continue;
        const LiveItem& earlier = *previous->second;

        // Status changes come first, so "started" or "finished" is the one chosen when no unmuted
        // change is major.
        std::vector<ItemChange> changes = statusChanges(earlier.activity(), item->activity(), id);
        for (auto& change : item->changesSinceAny(earlier))
            changes.push_back(std::move(change));
        if (changes.empty())
            continue;

        // Copied, not moved, because the choice below still points into changes. Muted changes are
        // reported and dated here too.
        result.changes.insert(result.changes.end(), changes.begin(), changes.end());
        m_lastChange[id] = now;

        // The first unmuted major change wins, otherwise the first unmuted one: minor, major,
        // major picks the second.
        const ItemChange* chosen = nullptr;
        for (const auto& change : changes) {
            if (muted.contains(change.kind))
                continue;
            if (!chosen)
                chosen = &change;
            if (change.isMajor) {
                chosen = &change;
                break;
            }
        }
        if (!chosen)
            continue;

        // A major change promotes even when the cooldown holds its pulse back.
        if (chosen->isMajor)
            m_promotedUntil[id] = now + promotionWindow;

        // A pulse at 100 holds back one at 109 but not one at 110. A held pulse does not renew the
        // cooldown. A second item with the same id in this ingest is held back too, as the
        // difference is then zero.
        const auto lastPulse = m_lastPulse.find(id);
        if (lastPulse != m_lastPulse.end() && now - lastPulse->second < pulseCooldown)
            continue;
        result.pulses.push_back(Pulse{id, chosen->kind, chosen->isMajor, chosen->title, chosen->summary});
        m_lastPulse[id] = now;
    }

    std::unordered_map<std::string, LiveItemPtr> current;
    current.reserve(items.size());
    for (const auto& item : items)
        current.insert_or_assign(item->id(), item); // the later of two equal ids wins
    m_previous = std::move(current);

    std::erase_if(m_lastChange, [this](const auto& entry) { return !m_previous.contains(entry.first); });
    std::erase_if(m_lastPulse, [this](const auto& entry) { return !m_previous.contains(entry.first); });
    // A promotion set at 100 runs until 130 and is dropped by an ingest at exactly 130.
    std::erase_if(m_promotedUntil, [this, now](const auto& entry) {
        return !m_previous.contains(entry.first) || !(entry.second > now);
    });
    return result;
}

std::vector<ItemChange> ChangeDetector::statusChanges(const Activity& from, const Activity& to,
                                                      const std::string& id) {
    // Live and Interrupted count as one underway state, so moving between them gives nothing, and
    // neither does going from Scheduled straight to Finished.
    const bool wasScheduled = from.is<Activity::Scheduled>();
    const bool wasUnderway = from.is<Activity::Live>() || from.is<Activity::Interrupted>();
    const bool isUnderway = to.is<Activity::Live>() || to.is<Activity::Interrupted>();
    if (wasScheduled && isUnderway)
        return {ItemChange{.itemID = id, .kind = ChangeKind::started, .isMajor = false}};
    if (wasUnderway && to.is<Activity::Finished>())
        return {ItemChange{.itemID = id, .kind = ChangeKind::finished, .isMajor = false}};
    return {};
}

} // namespace corvane
