#pragma once

#include "engine/base/Identifier.h"
#include "engine/base/Instant.h"
#include "sports/model/CricketScore.h"
#include "sports/model/EventStatus.h"
#include "sports/model/Sport.h"
#include "sports/model/SportEvent.h"
#include "sports/model/Standings.h"
#include "sports/model/TennisScore.h"
#include "sports/providers/apify/ApifyJson.h"
#include "sports/providers/apify/ScoresFeedStatus.h"

#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace corvane {

// Turns a scores snapshot into the sports model: reads and checks the document,
// maps its events and tables, and condenses the feeds' health into a
// ScoresFeedStatus. Everything from a feed the collector reports as failing, and
// everything in a snapshot more than ScoresFeedStatus::staleAfter seconds old, is
// marked stale. Stateless; every function is pure (the current time is an
// argument) and may run on any thread. Nothing is filtered by follows here.
class ApifyMapper {
public:
    ApifyMapper() = delete;

    // The source id every mapped event and table carries, whatever feed it came from.
    static inline const SourceID sourceID{"apify"};

    // Display names of the known upstream feeds, by feed id. Built once, thread-safely.
    static const std::map<std::string, std::string>& sourceNames();

    // Reads a response body. Throws SourceError::malformed: the decoding failure's
    // short text ("missing generatedAt at ", "not valid JSON at events"), or, for a
    // document of another schema version, "scores snapshot is schema version 2;
    // this Lumaro reads version 1" before anything but the version is looked at.
    // Logs the number of unreadable events and tables, when there are any.
    static Apify::Snapshot snapshot(std::string_view body);

    // The snapshot's events in document order, each stale when its feed is not
    // healthy at `now`.
    static std::vector<SportEvent> events(const Apify::Snapshot& snapshot, Instant now);
    static SportEvent event(const Apify::Event& event, bool isStale);
    static EventStatus status(const Apify::Status& status);
    // Tennis stages shortened ("Semi-Finals" -> "SF", "Round of 16" -> "R16",
    // "Qualifying Round 1" -> "Q1"); every other stage, and every stage of another
    // sport, as it came.
    static std::optional<std::string> stage(const std::optional<std::string>& stage, Sport sport);
    static CricketScore cricket(const Apify::Cricket& cricket);
    static TennisScore tennis(const Apify::Tennis& tennis);

    // The snapshot's tables in document order, each stale when its feed is not
    // healthy at `now`.
    static std::vector<Standings> standings(const Apify::Snapshot& snapshot, Instant now);

    // The feeds of `sports`, and the feeds whose sport text names no sport, in
    // document order.
    static ScoresFeedStatus status(const Apify::Snapshot& snapshot, const std::set<Sport>& sports);

private:
    // The ids of the feeds that are not failing; none at all once the snapshot is old.
    static std::set<std::string> healthySources(const Apify::Snapshot& snapshot, Instant now);
};

} // namespace corvane
