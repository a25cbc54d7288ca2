#pragma once

#include "engine/base/HashCombine.h"
#include "engine/base/Identifier.h"
#include "engine/base/Instant.h"
#include "engine/items/Activity.h"
#include "engine/items/ItemChange.h"
#include "engine/items/LiveItem.h"

#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

namespace corvane {

// Finds what changed between two lists of shown items, raises at most one pulse
// per changed item (rate-limited per item) and keeps items with a major change
// promoted for a short while.
//
// A plain value owned by the scheduler; no locks, one ingest at a time. Its maps
// only ever hold ids of the last ingest's items.
class ChangeDetector {
public:
    // An item that pulsed less than this long ago raises no new pulse (seconds).
    static constexpr double pulseCooldown = 10;
    // How long a major change keeps its item promoted (seconds).
    static constexpr double promotionWindow = 30;

    // A request to make an item flash, take over the row or notify.
    struct Pulse {
        std::string itemID;
        ChangeKind kind;
        bool isMajor = false;
        std::optional<std::string> title;
        std::optional<std::string> summary;

        bool operator==(const Pulse&) const = default;
    };

    struct Result {
        std::vector<ItemChange> changes;
        std::vector<Pulse> pulses;
    };

    using InstantMap = std::unordered_map<std::string, Instant>;

    // Compares `items` (none null) with the versions seen at the previous ingest and returns
    // every change, muted kinds included, and the pulses. An id seen for the first
    // time raises nothing, so the first ingest is silent. Kinds in `muted` never
    // pulse nor promote. Cannot fail.
    Result ingest(const std::vector<LiveItemPtr>& items, Instant now, const std::set<ChangeKind>& muted);

    // "started" when a scheduled item went live or was interrupted, "finished" when
    // a live or interrupted item finished; nothing for any other pair. Never major.
    static std::vector<ItemChange> statusChanges(const Activity& from, const Activity& to,
                                                 const std::string& id);

    // When each shown item last changed.
    const InstantMap& lastChange() const { return m_lastChange; }
    // Until when each shown item is promoted; only instants after the last ingest.
    const InstantMap& promotedUntil() const { return m_promotedUntil; }

private:
    InstantMap m_lastChange;
    InstantMap m_promotedUntil;
    std::unordered_map<std::string, LiveItemPtr> m_previous;
    InstantMap m_lastPulse;
};

} // namespace corvane

template <>
struct std::hash<corvane::ChangeDetector::Pulse> {
    size_t operator()(const corvane::ChangeDetector::Pulse& p) const noexcept {
        size_t seed = 0;
        corvane::hashCombineValue(seed, p.itemID);
        corvane::hashCombineValue(seed, p.kind);
        corvane::hashCombineValue(seed, p.isMajor);
        // An absent title and an empty one hash apart.
        corvane::hashCombineValue(seed, p.title);
        corvane::hashCombineValue(seed, p.summary);
        return seed;
    }
};
