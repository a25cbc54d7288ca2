/*
 * Keeps fetched items by source and kind and merges them into one list on request. replace()
 * overwrites whole entries, so an item missing from a new fetch of its kind disappears, while
 * items() settles ids stored under several sources or kinds by fetch time.
 */
#include "engine/scheduling/EventStore.h"

#include <string>
#include <utility>

namespace corvane {

void EventStore::replace(const SourceID& source, const std::set<FetchKind>& kinds,
                         const std::vector<LiveItemPtr>& items, Instant at) {
    std::map<FetchKind, std::vector<LiveItemPtr>> filed;
    for (const auto& item : items)
        filed[fetchKindFiling(item->activity(), kinds)].push_back(item);

    auto& entries = m_entries[source];
    // Walks the requested kinds rather than the filed groups, so a kind that brought nothing still
    // gets an empty entry with the new time. Otherwise its old items would stay on show.
    for (FetchKind kind : kinds) {
        auto group = filed.find(kind);
        entries[kind] =
            Entry{group != filed.end() ? std::move(group->second) : std::vector<LiveItemPtr>{}, at};
    }
}

void EventStore::remove(const SourceID& source) {
    m_entries.erase(source);
}

void EventStore::keepOnly(const std::set<SourceID>& sources) {
    std::erase_if(m_entries, [&sources](const auto& entry) { return !sources.contains(entry.first); });
}

std::optional<Instant> EventStore::fetchedAt(const SourceID& source, FetchKind kind) const {
    const auto entries = m_entries.find(source);
    if (entries == m_entries.end())
        return std::nullopt;
    const auto entry = entries->second.find(kind);
    if (entry == entries->second.end())
        return std::nullopt;
    return entry->second.fetchedAt;
}

std::vector<LiveItemPtr> EventStore::items(const std::vector<SourceID>& order, const Showing& showing) const {
    std::vector<LiveItemPtr> result;
    // Where an id stands in `result`, and when the content now there was fetched.
    struct Placed {
        size_t position;
        Instant fetchedAt;
    };
    std::unordered_map<std::string, Placed> placed;
    std::set<SourceID> visited;

    for (const auto& source : order) {
        const auto entries = m_entries.find(source);
        // A source listed twice adds nothing the second time.
        if (entries == m_entries.end() || !visited.insert(source).second)
            continue;
        for (FetchKind kind : allFetchKinds) {
            const auto entry = entries->second.find(kind);
            // The entry is looked up first, so `showing` is not asked about kinds that have none.
            if (entry == entries->second.end() || !showing(source, kind))
                continue;
            for (const auto& item : entry->second.items) {
                // For a known id this leaves the earlier placement untouched. For a new one, the
                // size before the push is the index the item is about to get.
                auto [it, inserted] =
                    placed.try_emplace(item->id(), Placed{result.size(), entry->second.fetchedAt});
                if (inserted) {
                    result.push_back(item);
                } else if (entry->second.fetchedAt > it->second.fetchedAt) {
                    // Keep the first place, take the fresher content.
                    result[it->second.position] = item;
                    // Later copies must beat the content now held: with fetches at 10, 30 and 20,
                    // the one from 30 has to survive the last comparison.
                    it->second.fetchedAt = entry->second.fetchedAt;
                }
            }
        }
    }
    return result;
}

} // namespace corvane
