/*
 * Derives motion and pause answers from the values passed in, keeping nothing between calls.
 */
#include "app/window/TickerMotion.h"

namespace corvane {

TickerMotion TickerMotion::of(const State& state) {
    const bool mayMove = state.isWindowVisible && !state.isUserPaused && !state.hasWelcome;
    const bool rowMoves = mayMove && state.phase == HoverMachine::Phase::resting && !state.isTakeoverPlaying;
    // A takeover is not consulted here, so it stops the row but not the strip. The two need
    // different phases and never move together: peeking gives the strip alone, resting with a
    // split gives left and right.
    return {
        .strip = mayMove && state.phase == HoverMachine::Phase::peeking,
        .band = rowMoves && !state.isSplit,
        .left = rowMoves && state.isSplit,
        .right = rowMoves && state.isSplit,
    };
}

PauseReasons TickerMotion::pauseReasons(PauseReasons system, bool isWindowVisible) {
    return system.setting(PauseReasons::hidden, !isWindowVisible);
}

bool TickerMotion::hidesEverything(PauseReasons system) {
    // One reason is enough. PauseReasons::hidden is not tested, as it tells of the window.
    for (const PauseReasons& reason : {PauseReasons::asleep, PauseReasons::screenLocked,
                                       PauseReasons::displayOff, PauseReasons::switchedOut})
        if (system.contains(reason))
            return true;
    return false;
}

} // namespace corvane
