#pragma once

#include "engine/items/LiveItem.h"
#include "sports/model/SportEvent.h"

#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace corvane {

// A sports event as an item of the ticker. The item holds the event unchanged and
// answers every question of the item contract from it; nothing is cached. Immutable
// once made, so it may be read from any thread.
//
// - activity and source state follow the status: scheduled, live ("sport.live"), a
//   break is interrupted ("sport.break"), finished and abandoned are finished at the
//   finish time or, without one, at `updatedAt` ("sport.finished");
// - the link is the event's own page when that is an http or https address with a
//   host, else a web search for `SportEvent::searchQuery()`;
// - the text comes from the upcoming formatter while scheduled, else from the
//   formatter of the score's sport;
// - changes come from the change rule of the score's sport when both versions hold
//   a score of that sport.
class SportEventItem final : public ValueLiveItem<SportEventItem> {
public:
    explicit SportEventItem(SportEvent event)
        : m_event(std::move(event)) {}

    // The event as a shared item.
    static LiveItemPtr make(SportEvent event);

    const SportEvent& event() const { return m_event; }

    std::string id() const override { return m_event.id; }
    SourceID source() const override { return m_event.source; }
    ItemCategory category() const override;
    Activity activity() const override;
    SourceState sourceState() const override;
    Instant updatedAt() const override { return m_event.updatedAt; }
    std::optional<Url> link() const override;
    std::set<std::string> tags() const override { return m_event.tags(); }
    bool isKnownStale() const override { return m_event.isStale; }
    ItemText text(const FormatContext& context) const override;

    // The changes since `earlier`, another version of this event.
    std::vector<ItemChange> changes(const SportEventItem& earlier) const;

    bool operator==(const SportEventItem& other) const { return m_event == other.m_event; }

private:
    SportEvent m_event;
};

} // namespace corvane
