#pragma once

#include "engine/base/Instant.h"
#include "sports/model/RaceScore.h"
#include "sports/model/SportEvent.h"
#include "sports/providers/openf1/OpenF1Json.h"

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace corvane {

// What the live-timing API's rows mean as sports events: the stage of a session,
// the sessions worth showing, the coming and running ones as scheduled events,
// the drivers' short codes, the running picture of a session followed live with
// its live event, and the finished event of a classification.
//
// Every event built here and by the provider has the id "openf1:f1-" + session
// key + "-" + stage slug, so the scheduled, live and finished events of one
// session are one item. Its competition is the meeting's name when `names` has
// one (even an empty one), else the country name + " Grand Prix", else
// "Formula 1"; its code F1Codes::race() of the session's circuit and country; its
// stage the stage's name; no participants, clock or link; updated at `now`.
//
// Pure functions of their arguments: the time is always passed in, nothing is
// kept, nothing fails, any thread. Sessions without a stage, and cancelled ones,
// are left out of every list.
class OpenF1Mapper {
public:
    OpenF1Mapper() = delete;

    // Driver number to short upper-case code ("VER"); never an empty code.
    using DriverCodes = std::map<int64_t, std::string>;
    // Meeting key to the meeting's name.
    using MeetingNames = std::map<int64_t, std::string>;

    // What kind of session a session is.
    struct Stage {
        std::string name;    // the event's stage: "FP1", "Sprint Quali", "Race"
        std::string slug;    // in the event id: "fp1", "sprint-quali", "race"
        bool isRace = false; // run over laps (the sprint and the race): only these carry a lap

        bool operator==(const Stage&) const = default;
    };

    // The running picture of one session followed live, folded from batches of
    // rows that may come in any order and overlap earlier ones. `lap` never goes
    // down and `lastPosition` never moves back.
    struct Timing {
        int64_t sessionKey = 0;
        std::map<int64_t, int64_t> positions{};     // driver number to current position
        std::optional<Instant> lastPosition{};      // the newest position row's date folded in
        std::map<int64_t, OpenF1::Flexible> gaps{}; // driver number to the latest gap to the leader
        std::optional<int64_t> lap{};               // the highest lap number seen

        bool operator==(const Timing&) const = default;

        // Each driver takes the position of its newest row (of two rows with the
        // same date, the later one in the batch), whatever the positions held
        // before; `lastPosition` becomes the newest date seen so far.
        void apply(const std::vector<OpenF1::Position>& rows);
        // Each driver takes the gap of its newest row; a newest row without a
        // gap clears the driver's gap.
        void apply(const std::vector<OpenF1::Interval>& rows);
        // `lap` becomes the highest lap number of the batch when that is higher.
        void apply(const std::vector<OpenF1::Lap>& rows);
    };

    // How long after its end a session the provider still treats as running stays listed.
    static constexpr double stillLiveSpan = 10800;

    // The stage of the session's name, lower-cased without locale rules and
    // compared whole ("Practice 1" to "Practice 3", "Qualifying", "Sprint
    // Qualifying" and "Sprint Shootout", "Sprint", "Race"); absent for any other name.
    static std::optional<Stage> stage(const OpenF1::Session& session);

    // The sessions with a stage that are not cancelled, by start (ties keep their order).
    static std::vector<OpenF1::Session> usable(const std::vector<OpenF1::Session>& sessions);

    // The usable sessions to show as scheduled events at `now`, in this order:
    //   - those that have started, by start, unless in `finished` (their result
    //     is shown instead): while before their end, or while in `stillLive` and
    //     before their end + stillLiveSpan;
    //   - the first that has not started;
    //   - the race of that session's meeting, when it is a later session.
    // Each is scheduled at its start, without score or headline.
    static std::vector<SportEvent> upcoming(const std::vector<OpenF1::Session>& sessions,
                                            const std::set<int64_t>& finished,
                                            const std::set<int64_t>& stillLive, const MeetingNames& names,
                                            Instant now);

    // The short codes of a session's drivers: the acronym upper-cased when there
    // is one, else three letters of the last name (F1Codes::abbreviation). A later
    // row replaces an earlier one for the same number; a driver with no code is
    // left out.
    static DriverCodes driverCodes(const std::vector<OpenF1::Driver>& drivers);

    // The session's live event: its running order by position (a driver without
    // a code shows as "#" and the number), the leader at position 1 and the
    // others with their gap as read by gap() without lap counts; the lap for the
    // sprint and the race only. Absent without a stage or without positions. The
    // timing is taken to belong to the session.
    static std::optional<SportEvent> live(const Timing& timing, const OpenF1::Session& session,
                                          const DriverCodes& drivers, const MeetingNames& names, Instant now);

    // The session's finished event from its classification: the lines with a
    // position, by position (ties keep their order), with their gaps; the
    // winner's laps as the lap and the total for the sprint and the race; the
    // headline is the winner's code and " wins" (race, sprint), " on pole"
    // (qualifying) or " fastest" (practice, sprint qualifying). Finished at `now`,
    // or at the session's end once that has passed. Absent without a stage or
    // without a positioned line.
    static std::optional<SportEvent> result(const std::vector<OpenF1::Result>& rows,
                                            const OpenF1::Session& session, const DriverCodes& drivers,
                                            const MeetingNames& names, Instant now);

    // A gap to the leader as the API sent it: a number is seconds; a list its last
    // present entry in seconds; a text the laps of its first run of digits ("+1
    // LAP", "+2 LAPS"). Without any of these, the difference of `winnerLaps` and
    // `laps` when the winner has more, else unknown.
    static RaceGap gap(const std::optional<OpenF1::Flexible>& gap, std::optional<int64_t> laps,
                       std::optional<int64_t> winnerLaps);
};

} // namespace corvane
