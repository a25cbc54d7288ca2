#pragma once

#include "sports/demo/ReplayState.h"
#include "sports/demo/TennisDemoScript.h"

namespace corvane {

// The score of a scripted match at any moment, replayed point by point from the
// first step on every call, with games, sets, tiebreaks and the result. A pure
// function; any thread.
class TennisReplay {
public:
    static constexpr int64_t pointsToWinGame = 4;
    static constexpr int64_t pointsToWinTiebreak = 7;
    // The tiebreak of the deciding set is played to 10.
    static constexpr int64_t pointsToWinDecidingTiebreak = 10;
    static constexpr int64_t winningLead = 2;
    // Games each at which a set goes to a tiebreak.
    static constexpr int64_t tiebreakGames = 6;

    TennisReplay() = delete;

    // The match after every step whose `at` is at most `t` has been applied in list
    // order, up to the point that ends it. The score is always the tennis case;
    // once the match is over it has no server, no points and no tiebreak, and the
    // headline is the winner's code and " won". `dataTime` is `t`. `script` must
    // have no problem(); the loader refuses any other.
    static ReplayState state(const TennisDemoScript& script, double t);
};

} // namespace corvane
