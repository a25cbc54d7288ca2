#pragma once

#include "engine/base/Instant.h"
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
// and the drivers' short codes.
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
};

} // namespace corvane
