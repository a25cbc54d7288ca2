/*
 * Derives follow-matching texts and a web search phrase from an event, and turns the event into
 * JSON, back from it, and into a hash. Tags and query are computed afresh from the current fields
 * on each call, so they track any change to the event. Reading, writing and hashing each list the
 * fields by hand, while equality is defaulted, so a new field has to be added to all three lists.
 */
#include "sports/model/SportEvent.h"

#include "engine/base/HashCombine.h"
#include "engine/base/UnicodeText.h"

namespace corvane {

namespace {

// The stage of a race weekend's main race; other stages (a sprint, qualifying)
// narrow the search.
constexpr std::string_view raceStage = "Race";

} // namespace

// The set merges texts that become equal once upper-cased: codes "ars" and "ARS" leave one tag.
// Empty codes are not filtered out.
std::set<std::string> SportEvent::tags() const {
    std::set<std::string> tags;
    for (const auto& participant : participants)
        tags.insert(UnicodeText::uppercased(participant.code));
    // A race's drivers are not participants, yet following a driver should find
    // every race they run in.
    if (const auto* race = score.as<RaceScore>())
        for (const auto& position : race->order)
            tags.insert(UnicodeText::uppercased(position.driver));
    tags.insert(UnicodeText::uppercased(competition));
    if (competitionCode)
        tags.insert(UnicodeText::uppercased(*competitionCode));
    return tags;
}

std::string SportEvent::searchQuery() const {
    if (sport != Sport::f1) {
        // The size check guards the two index reads; sides after the second are ignored.
        if (participants.size() >= 2)
            return participants[0].name + " vs " + participants[1].name + " score";
        return competition + " score";
    }
    // For "Monaco Grand Prix" with stage "Qualifying" and a finished status this builds "Monaco
    // Grand Prix Qualifying results"; with stage "Race" or no stage while running, "Monaco Grand
    // Prix live".
    std::string query = competition;
    if (stage && *stage != raceStage)
        query += " " + *stage;
    // Every status other than these two, a scheduled one included, searches for "live".
    const bool over = status.is<EventStatus::Finished>() || status.is<EventStatus::Abandoned>();
    query += over ? " results" : " live";
    return query;
}

SportEvent SportEvent::fromJson(const JsonValue& value) {
    // The designators have to follow the declaration order of the members, or C++20 rejects the
    // initializer.
    return SportEvent{
        .id = value.get<std::string>("id"),
        .sport = value.get<Sport>("sport"),
        .competition = value.get<std::string>("competition"),
        .competitionCode = value.getOptional<std::string>("competitionCode"),
        .stage = value.getOptional<std::string>("stage"),
        .status = value.get<EventStatus>("status"),
        .participants = value.get<std::vector<Participant>>("participants"),
        .score = value.get<Score>("score"),
        .clock = value.getOptional<std::string>("clock"),
        .headline = value.getOptional<std::string>("headline"),
        .updatedAt = Instant(value.get<double>("updatedAt")),
        .source = value.get<SourceID>("source"),
        .matchURL = value.getOptional<Url>("matchURL"),
        .isStale = value.get<bool>("isStale"),
    };
}

Json SportEvent::toJson() const {
    Json object = Json::object();
    object["id"] = id;
    // The qualification is needed: inside this member, plain `toJson` finds the member itself and
    // hides the free function.
    object["sport"] = corvane::toJson(sport);
    object["competition"] = competition;
    putOptional(object, "competitionCode", competitionCode);
    putOptional(object, "stage", stage);
    object["status"] = status.toJson();
    object["participants"] = corvane::toJson(participants);
    object["score"] = score.toJson();
    putOptional(object, "clock", clock);
    putOptional(object, "headline", headline);
    object["updatedAt"] = updatedAt.secondsSinceReferenceDate();
    object["source"] = source.toJson();
    putOptional(object, "matchURL", matchURL);
    object["isStale"] = isStale;
    return object;
}

} // namespace corvane

// Takes in the same fields as equality, so equal events hash alike. A refreshed copy with a new
// `updatedAt` counts as a different key; use `id` to recognise the same event.
size_t std::hash<corvane::SportEvent>::operator()(const corvane::SportEvent& event) const noexcept {
    size_t seed = 0;
    corvane::hashCombineValue(seed, event.id);
    corvane::hashCombineValue(seed, event.sport);
    corvane::hashCombineValue(seed, event.competition);
    corvane::hashCombineValue(seed, event.competitionCode);
    corvane::hashCombineValue(seed, event.stage);
    corvane::hashCombineValue(seed, event.status);
    corvane::hashCombineValue(seed, event.participants);
    corvane::hashCombineValue(seed, event.score);
    corvane::hashCombineValue(seed, event.clock);
    corvane::hashCombineValue(seed, event.headline);
    corvane::hashCombineValue(seed, event.updatedAt);
    corvane::hashCombineValue(seed, event.source);
    corvane::hashCombineValue(seed, event.matchURL);
    corvane::hashCombineValue(seed, event.isStale);
    return seed;
}
