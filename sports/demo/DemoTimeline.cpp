/*
 * Turns the scripts and a clock time into the events and table of that moment, keeping nothing
 * between calls. snapshot() first asks loop() for the loop's number, start and elapsed seconds,
 * and these place everything else. The cricket, tennis and race events go from baseEvent() into
 * replayed(), which leaves them scheduled or fills them from their replay. Fixtures and results
 * skip that step and take their times from the loop's start. The table comes last and depends on
 * whether the race has finished.
 */
#include "sports/demo/DemoTimeline.h"

#include "engine/base/Numbers.h"
#include "sports/demo/CricketReplay.h"
#include "sports/demo/RaceReplay.h"
#include "sports/demo/TennisReplay.h"

#include <algorithm>
#include <cmath>

namespace corvane {

namespace {

constexpr double secondsPerHour = 3600;

std::vector<Participant> participantsOf(const std::vector<DemoTeam>& teams) {
    std::vector<Participant> participants;
    participants.reserve(teams.size());
    for (const auto& team : teams)
        participants.push_back(team.participant());
    return participants;
}

std::string demoID(std::string_view id) {
    return std::string(DemoTimeline::idPrefix) + std::string(id);
}

// A replayed event: scheduled until its offset in the loop, then its replay's
// state at the time since the offset.
template <class Replay, class Script>
SportEvent replayed(SportEvent event, const Script& script, double offset, const DemoTimeline::Loop& loop,
                    Instant now) {
    const Instant begins = loop.start + offset;
    // The offset itself already belongs to the replay: with an offset of 60, t = 59.5 is still
    // scheduled and t = 60 asks for the state at 0. A replay is thus not asked about a negative
    // time.
    if (loop.t < offset) {
        event.status = EventStatus::scheduled(begins);
        event.updatedAt = now;
        return event;
    }
    ReplayState state = Replay::state(script, loop.t - offset);
    // A replay counts seconds from its own beginning and does not know the wall clock, so its
    // finish becomes an instant here. A finish 90 seconds in, at offset 60, lies 150 seconds after
    // the loop's start.
    if (state.status.template is<EventStatus::Finished>() && state.finishedAt)
        state.status = EventStatus::finished(begins + *state.finishedAt);
    event.status = std::move(state.status);
    event.score = std::move(state.score);
    event.headline = std::move(state.headline);
    // Replaces the `now` set by baseEvent(). For cricket dataTime is the time asked about, so this
    // comes back to `now` apart from rounding.
    event.updatedAt = begins + state.dataTime;
    return event;
}

Standings table(const RaceDemoScript& race, bool finished, const std::string& suffix,
                const DemoTimeline::Loop& loop, Instant now) {
    const auto& script = race.standings;
    std::vector<RaceDemoScript::StandingsRow> rows = finished ? script.after : script.before;
    // Stable, so rows level on points keep the order the script gives them.
    std::stable_sort(rows.begin(), rows.end(),
                     [](const auto& a, const auto& b) { return a.points > b.points; });
    Standings standings;
    standings.id = demoID(script.id) + suffix;
    standings.sport = Sport::f1;
    standings.title = script.title;
    // The position is the number of rows already added plus one, so ties do not share a place: 50,
    // 50 and 40 points give 1, 2 and 3.
    for (const auto& row : rows)
        standings.rows.push_back(
            Standings::Row{static_cast<int64_t>(standings.rows.size()) + 1, row.code, row.name, row.points});
    // Counted from the loop's start and not from `now`, so the date holds still within a loop and
    // moves on with the next one.
    standings.next = Standings::NextEvent{script.next.code, script.next.name,
                                          loop.start + script.next.inHours * secondsPerHour};
    standings.updatedAt = now;
    standings.source = DemoTimeline::source;
    standings.isStale = false;
    return standings;
}

// Fills what all events have in common. The id must arrive complete, prefix and suffix included;
// status is left for the caller to set.
SportEvent baseEvent(std::string id, Sport sport, std::string competition,
                     std::vector<Participant> participants, Instant now) {
    SportEvent event;
    event.id = std::move(id);
    event.sport = sport;
    event.competition = std::move(competition);
    event.participants = std::move(participants);
    event.score = Score::none();
    event.updatedAt = now;
    event.source = DemoTimeline::source;
    return event;
}

} // namespace

DemoTimeline::Loop DemoTimeline::loop(double loopLength, Instant startedAt, Instant now) {
    // For a loopLength of 600 and 1500 seconds elapsed, `whole` is 2, the loop starts 1200 seconds
    // after startedAt and t is 300. std::clamp includes its upper bound, so the bound used is the
    // largest double below loopLength.
    const double elapsed = std::max(0.0, now.since(startedAt));
    const double whole = std::floor(elapsed / loopLength);
    Loop loop;
    loop.number = saturatingInt64(whole);
    loop.start = startedAt + loopLength * whole;
    // Rounding can leave the remainder a hair outside [0, loopLength).
    loop.t = std::clamp(elapsed - loopLength * whole, 0.0, std::nextafter(loopLength, 0.0));
    return loop;
}

DemoSnapshot DemoTimeline::snapshot(const DemoScripts& scripts, Instant startedAt, Instant now) {
    const DemoManifest& manifest = scripts.manifest;
    const Loop loop = DemoTimeline::loop(manifest.loopLength, startedAt, now);
    // Loop 0 gives "#1". The largest number is used as it is, because adding 1 would overflow.
    const std::string suffix = "#" + formatInteger(loop.number == INT64_MAX ? loop.number : loop.number + 1);

    DemoSnapshot snapshot;
    auto& events = snapshot.events;

    const auto& cricket = scripts.cricket;
    SportEvent cricketEvent = baseEvent(demoID(cricket.id) + suffix, Sport::cricket, cricket.competition,
                                        participantsOf(cricket.teams), now);
    cricketEvent.stage = cricket.stage;
    events.push_back(
        replayed<CricketReplay>(std::move(cricketEvent), cricket, manifest.cricketOffset, loop, now));

    const auto& tennis = scripts.tennis;
    SportEvent tennisEvent = baseEvent(demoID(tennis.id) + suffix, Sport::tennis, tennis.competition,
                                       participantsOf(tennis.players), now);
    tennisEvent.competitionCode = tennis.competitionCode;
    tennisEvent.stage = tennis.stage;
    events.push_back(
        replayed<TennisReplay>(std::move(tennisEvent), tennis, manifest.tennisOffset, loop, now));

    const auto& race = scripts.race;
    SportEvent raceEvent =
        baseEvent(demoID(race.id) + suffix, Sport::f1, race.competition, participantsOf(race.drivers), now);
    raceEvent.competitionCode = race.competitionCode;
    events.push_back(replayed<RaceReplay>(std::move(raceEvent), race, manifest.raceOffset, loop, now));

    // No loop suffix here, so the id repeats from loop to loop. The status is scheduled whatever
    // loop.t is, even once startsIn has passed.
    for (const auto& fixture : scripts.fixtures.upcoming) {
        SportEvent event = baseEvent(demoID(fixture.id), fixture.sport, fixture.competition,
                                     participantsOf(fixture.teams), now);
        event.stage = fixture.stage;
        event.status = EventStatus::scheduled(loop.start + fixture.startsIn);
        events.push_back(std::move(event));
    }

    for (const auto& result : scripts.fixtures.results) {
        SportEvent event = baseEvent(demoID(result.id), Sport::football, result.competition,
                                     participantsOf(result.teams), now);
        // Measured back from the loop's start, so the finish time does not drift while the loop
        // runs.
        event.status = EventStatus::finished(loop.start - result.finishedAgo);
        event.score = FootballScore{result.home, result.away, std::nullopt};
        events.push_back(std::move(event));
    }

    // The race decides which table stands: the one after it once its finish has
    // been replayed in this loop, the one before it otherwise.
    const bool raceFinished =
        loop.t >= manifest.raceOffset && RaceReplay::state(race, loop.t - manifest.raceOffset).finishedAt;
    // Shares the race event's suffix. The race state was worked out a second time for this, since
    // replayed() returns just the event.
    snapshot.standings.push_back(table(race, raceFinished, suffix, loop, now));
    return snapshot;
}

} // namespace corvane
