#pragma once

#include "engine/base/Instant.h"
#include "sports/model/RaceScore.h"
#include "sports/model/SportEvent.h"
#include "sports/model/Standings.h"
#include "sports/providers/EntityResult.h"
#include "sports/providers/jolpica/JolpicaJson.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace corvane {

// What the F1 API's documents mean: the sessions of a race weekend, the current
// round, the coming sessions as scheduled events, the last race's result, both
// championship tables and the drivers and teams the follow search offers.
//
// Pure functions of their arguments: the time is always passed in, nothing is
// kept, any thread. Operations that read a body throw SourceError::malformed for a
// body that is not the API's JSON or lacks the table asked for; every other gap in
// the data gives an empty outcome. Elements of the races, results and standings
// lists that cannot be read are skipped and counted in one error line of
// Log::providers() ("Jolpica: dropped 2 unreadable races").
class JolpicaMapper {
public:
    JolpicaMapper() = delete;

    // One session of a race weekend.
    struct Session {
        std::string name; // the stage text: "FP1", "Sprint Quali", "Race"
        std::string slug; // the lower-case tag in event ids: "fp1", "sprint-quali", "race"
        Instant start;

        bool operator==(const Session&) const = default;
    };

    enum class Table { drivers, constructors };

    // How long after its start a race still counts as the current round.
    static constexpr double currentRoundSpan = 10800;
    // How long after its start a race's result is looked for.
    static constexpr double resultWindow = 36000;
    // The race time assumed when the winner's time is unknown.
    static constexpr double assumedRaceDuration = 7200;

    // The instant of `date` ("2024-03-02") at `time` ("15:00:00Z", or an offset
    // such as "+02:00"); midnight UTC without a time. Absent when the two do not
    // make an ISO 8601 date-time with a zone.
    static std::optional<Instant> date(std::string_view date, const std::optional<std::string>& time);

    // The weekend's sessions that have a start (practice, sprint qualifying, sprint,
    // qualifying, then the race itself), sorted by start; sessions starting
    // together keep that order.
    static std::vector<Session> sessions(const Jolpica::Race& race);

    // The race whose start + currentRoundSpan is still ahead of `now` with the earliest
    // start (the first such in list order on a tie), with that start.
    static std::optional<std::pair<Jolpica::Race, Instant>>
    currentRound(const std::vector<Jolpica::Race>& races, Instant now);

    // The current round as the next event under a table: race code, race name, race start.
    static std::optional<Standings::NextEvent> nextEvent(const std::vector<Jolpica::Race>& races,
                                                         Instant now);

    // The current round's next session still to start, and its race when that is
    // a different session: none, one or two scheduled events.
    static std::vector<SportEvent> upcoming(const std::vector<Jolpica::Race>& races, Instant now);

    // Whether some race started at most resultWindow before `now` (and not after it).
    static bool wantsResult(const std::vector<Jolpica::Race>& races, Instant now);

    // The races of a calendar document, in document order. Throws
    // SourceError::malformed for a body that does not decode or has no "RaceTable".
    static std::vector<Jolpica::Race> races(std::string_view body);

    // The first race of a results document as a finished event with its running
    // order and gaps; absent without a race, results, a start or a classified car.
    // Throws as races() does.
    static std::optional<SportEvent> result(std::string_view body, Instant now);

    // How far one car finished behind the winner, who completed `winnerLaps`.
    // A car with fewer laps than the winner is that many laps down, whatever its
    // time text says (the service gives a lapped car the time it took for its own
    // laps). Otherwise a time text "+5.123" or "+1:02.345" gives the seconds and
    // "+2 Laps" the laps; anything else leaves the gap unknown.
    static RaceGap gap(const Jolpica::Result& result, std::optional<int64_t> winnerLaps);

    // The first standings list of a standings document as a table, with `next`
    // under it; absent when no standing has readable points. Throws
    // SourceError::malformed for a body that does not decode or has no
    // "StandingsTable".
    static std::optional<Standings> standings(Table table, std::string_view body,
                                              std::optional<Standings::NextEvent> next, Instant now);

    // The teams (in order of first appearance, with their drivers' codes) and then
    // the drivers of a driver standings document, for the follow search. Throws as
    // standings() does.
    static std::vector<EntityResult> entities(std::string_view body);

private:
    static void report(int64_t dropped, std::string_view noun);
};

} // namespace corvane
