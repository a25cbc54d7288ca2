#pragma once

#include "engine/items/LiveItem.h"
#include "sports/model/Standings.h"

#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace corvane {

// A league or championship table as an item of the ticker: always reference data
// in the state "sport.standings", linked to a web search for its title and
// " standings", its changes the climbs of its rows. Immutable once made, so it may
// be read from any thread.
class StandingsItem final : public ValueLiveItem<StandingsItem> {
public:
    explicit StandingsItem(Standings standings)
        : m_standings(std::move(standings)) {}

    // The table as a shared item.
    static LiveItemPtr make(Standings standings);

    const Standings& standings() const { return m_standings; }

    std::string id() const override { return m_standings.id; }
    SourceID source() const override { return m_standings.source; }
    ItemCategory category() const override;
    Activity activity() const override { return Activity::reference(); }
    SourceState sourceState() const override;
    Instant updatedAt() const override { return m_standings.updatedAt; }
    std::optional<Url> link() const override;
    std::set<std::string> tags() const override { return m_standings.tags(); }
    bool isKnownStale() const override { return m_standings.isStale; }
    ItemText text(const FormatContext& context) const override;

    // The climbs since `earlier`, another version of this table.
    std::vector<ItemChange> changes(const StandingsItem& earlier) const;

    bool operator==(const StandingsItem& other) const { return m_standings == other.m_standings; }

private:
    Standings m_standings;
};

} // namespace corvane
