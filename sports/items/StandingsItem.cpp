/*
 * Answers the item contract for a table by handing the held standings to the standings formatter,
 * the change rules and the web search. Category and source state are fixed, whatever the table
 * contains.
 */
#include "sports/items/StandingsItem.h"

#include "engine/items/WebLink.h"
#include "sports/format/StandingsFormatter.h"
#include "sports/items/SportsIdentifiers.h"
#include "sports/rules/SportChangeRules.h"

namespace corvane {

LiveItemPtr StandingsItem::make(Standings standings) {
    // The table is moved into an object that is const from the start, which lets the shared item
    // be read without locking.
    return std::make_shared<const StandingsItem>(std::move(standings));
}

ItemCategory StandingsItem::category() const {
    return itemCategory::sports;
}

SourceState StandingsItem::sourceState() const {
    return sourceState::sportStandings;
}

std::optional<Url> StandingsItem::link() const {
    return WebLink::search(m_standings.title + " standings");
}

ItemText StandingsItem::text(const FormatContext& context) const {
    return StandingsFormatter::text(m_standings, context);
}

std::vector<ItemChange> StandingsItem::changes(const StandingsItem& earlier) const {
    // The earlier table goes first; swapping the arguments would turn climbs into falls.
    return SportChangeRules::changes(earlier.m_standings, m_standings);
}

} // namespace corvane
