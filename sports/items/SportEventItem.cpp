#include "sports/items/SportEventItem.h"

#include "engine/items/WebLink.h"
#include "sports/format/CricketFormatter.h"
#include "sports/format/FootballFormatter.h"
#include "sports/format/RaceFormatter.h"
#include "sports/format/SportFormatter.h"
#include "sports/format/TennisFormatter.h"
#include "sports/items/SportsIdentifiers.h"
#include "sports/rules/SportChangeRules.h"

namespace corvane {

LiveItemPtr SportEventItem::make(SportEvent event) {
    return std::make_shared<const SportEventItem>(std::move(event));
}

ItemCategory SportEventItem::category() const {
    return itemCategory::sports;
}

Activity SportEventItem::activity() const {
    const EventStatus& status = m_event.status;
    if (const auto* scheduled = status.as<EventStatus::Scheduled>())
        return Activity::scheduled(scheduled->start);
    if (status.is<EventStatus::Live>())
        return Activity::live();
    if (const auto* pause = status.as<EventStatus::Break>())
        return Activity::interrupted(pause->reason);
    if (const auto* finished = status.as<EventStatus::Finished>())
        return Activity::finished(finished->at.value_or(m_event.updatedAt));
    // Abandoned: over as of the source's last word; the reason stays with the text.
    return Activity::finished(m_event.updatedAt);
}

SourceState SportEventItem::sourceState() const {
    const EventStatus& status = m_event.status;
    if (status.is<EventStatus::Scheduled>())
        return sourceState::sportScheduled;
    if (status.is<EventStatus::Live>())
        return sourceState::sportLive;
    if (status.is<EventStatus::Break>())
        return sourceState::sportBreak;
    return sourceState::sportFinished;
}

std::optional<Url> SportEventItem::link() const {
    // The page comes from outside data: only a web address is opened, anything
    // else (a file or script address) falls back to the search.
    if (m_event.matchURL && m_event.matchURL->isWebLink())
        return m_event.matchURL;
    return WebLink::search(m_event.searchQuery());
}

ItemText SportEventItem::text(const FormatContext& context) const {
    // A coming event reads as coming, whatever score a provider already filled in.
    if (const auto* scheduled = m_event.status.as<EventStatus::Scheduled>())
        return SportFormatter::upcoming(m_event, scheduled->start, context);
    const Score& score = m_event.score;
    if (const auto* cricket = score.as<CricketScore>())
        return CricketFormatter::text(m_event, *cricket);
    if (const auto* tennis = score.as<TennisScore>())
        return TennisFormatter::text(m_event, *tennis);
    if (const auto* race = score.as<RaceScore>())
        return RaceFormatter::text(m_event, *race, context);
    if (const auto* football = score.as<FootballScore>())
        return FootballFormatter::text(m_event, *football);
    return SportFormatter::scoreless(m_event);
}

std::vector<ItemChange> SportEventItem::changes(const SportEventItem& earlier) const {
    // Only two scores of one sport compare; a score that appears or changes kind
    // says nothing about what happened. Starts and finishes come from the activity.
    const Score& was = earlier.m_event.score;
    const Score& now = m_event.score;
    if (const auto* o = was.as<CricketScore>(), *n = now.as<CricketScore>(); o && n)
        return SportChangeRules::cricket(*o, *n, m_event.id);
    if (const auto* o = was.as<TennisScore>(), *n = now.as<TennisScore>(); o && n)
        return SportChangeRules::tennis(*o, *n, m_event);
    if (const auto* o = was.as<RaceScore>(), *n = now.as<RaceScore>(); o && n)
        return SportChangeRules::race(*o, *n, m_event.id);
    if (const auto* o = was.as<FootballScore>(), *n = now.as<FootballScore>(); o && n)
        return SportChangeRules::football(*o, *n, m_event);
    return {};
}

} // namespace corvane
