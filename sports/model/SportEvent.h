#pragma once

#include "engine/base/Identifier.h"
#include "engine/base/Instant.h"
#include "engine/base/Json.h"
#include "engine/base/Url.h"
#include "sports/model/EventStatus.h"
#include "sports/model/Participant.h"
#include "sports/model/Score.h"
#include "sports/model/Sport.h"

#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace corvane {

// One sports event: a cricket, tennis or football match or a race. A plain value:
// a changed copy is a new version of the same event (same `id`). Equality covers
// every field, `updatedAt` and `isStale` included. Values are stored as given.
//
// JSON has one key per field; "competitionCode", "stage", "clock", "headline" and
// "matchURL" are left out when absent and read as absent when missing or null;
// every other key is required. Instants are seconds since 2001-01-01T00:00:00Z.
struct SportEvent {
    // The value text of a scheduled event whose start has come: the event is
    // running although its source still lists it as scheduled.
    static constexpr std::string_view underWayText = "under way";

    std::string id{}; // stable identity; also the item id
    Sport sport = Sport::cricket;
    std::string competition{};                    // league, tournament, series or Grand Prix
    std::optional<std::string> competitionCode{}; // short code of the competition
    std::optional<std::string> stage{};           // e.g. "Final", "Qualifying"; the race itself is "Race"
    EventStatus status = EventStatus::live();
    std::vector<Participant> participants{}; // in the order texts name them
    Score score{};
    std::optional<std::string> clock{};    // the source's clock; carried, not shown
    std::optional<std::string> headline{}; // one line summing the event up
    Instant updatedAt{};
    SourceID source{};
    std::optional<Url> matchURL{};
    bool isStale = false; // the source marked its data stale

    // The upper-case texts follows are matched against: every participant's code,
    // every driver of a race's running order, the competition's name (spaces kept)
    // and its code. Providers filter their events by follows with these.
    std::set<std::string> tags() const;
    // The web search an event without a page of its own links to: "Arsenal vs
    // Chelsea score", the competition and " score" with fewer than two sides; in F1
    // the competition, a stage other than the race itself and "live" or "results".
    std::string searchQuery() const;

    bool operator==(const SportEvent&) const = default;

    static SportEvent fromJson(const JsonValue& value);
    Json toJson() const;
};

} // namespace corvane

template <>
struct std::hash<corvane::SportEvent> {
    size_t operator()(const corvane::SportEvent& event) const noexcept;
};
