#pragma once

#include "sports/demo/CricketDemoScript.h"
#include "sports/demo/ReplayState.h"

namespace corvane {

// The state of a scripted chase at any moment, replayed ball by ball from the
// first step on every call. A pure function; any thread.
class CricketReplay {
public:
    // Balls in an over.
    static constexpr int64_t ballsPerOver = 6;
    // Recent balls kept, oldest first.
    static constexpr size_t recentBallCount = 6;
    static constexpr int64_t wicketsPerInnings = 10;

    CricketReplay() = delete;

    // The chase after every step whose `at` is at most `t` has been applied in list
    // order, up to the step that ends the match. Steps before the first "live"
    // one only set a status; a chase that has not started shows the first innings
    // and the target alone. The score is always the cricket case and `dataTime`
    // is `t`. `script` must have no problem() (two batters or more, distinct
    // bowlers); the loader refuses any other.
    static ReplayState state(const CricketDemoScript& script, double t);
};

} // namespace corvane
