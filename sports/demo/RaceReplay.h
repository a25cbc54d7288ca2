#pragma once

#include "sports/demo/RaceDemoScript.h"
#include "sports/demo/ReplayState.h"

namespace corvane {

// The running order of a scripted race at any moment, replayed frame by frame
// from the first on every call. A pure function; any thread.
class RaceReplay {
public:
    RaceReplay() = delete;

    // The race time of `t`: the `at` of the first freeze marker (in list order)
    // whose window [at, at + freeze) holds `t`, else `t` itself. While a window is
    // open the timing stands still at its opening.
    static double raceTime(const RaceDemoScript& script, double t);

    // The race after every frame that is no freeze marker and whose `at` is at most
    // the race time has been applied in list order. A finishing frame sets the
    // status to finished and the headline to the leader's code and " wins"; later
    // frames still apply. The score is always the race case with the script's
    // total laps; `dataTime` is the race time.
    static ReplayState state(const RaceDemoScript& script, double t);
};

} // namespace corvane
