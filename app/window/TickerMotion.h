#pragma once

#include "app/feed/PauseReasons.h"
#include "app/window/HoverMachine.h"

namespace corvane {

// Which of the window's four ticker renderers may move, and what the feed is
// told about the window. Nothing moves while the window cannot be seen, the
// user has paused the ticker or the welcome card is shown. Otherwise the strip
// moves while it is dropped (peeking); at rest the row moves, the band or the
// two lanes as the plan arranges it, unless a takeover plays over it; with the
// panel open nothing moves. The user's pause stops motion only: fetching goes
// on. Pure; any thread.
struct TickerMotion {
    struct State {
        // The window is on the screen and not wholly covered.
        bool isWindowVisible = false;
        // The user paused the ticker from the context menu.
        bool isUserPaused = false;
        bool hasWelcome = false;
        HoverMachine::Phase phase = HoverMachine::Phase::resting;
        bool isTakeoverPlaying = false;
        // The plan splits the row into a left and a right lane.
        bool isSplit = false;
    };

    bool strip = false;
    bool band = false;
    bool left = false;
    bool right = false;

    bool operator==(const TickerMotion&) const = default;

    static TickerMotion of(const State& state);

    // The feed's pause reasons: the system's, and hidden while the window
    // cannot be seen.
    static PauseReasons pauseReasons(PauseReasons system, bool isWindowVisible);

    // Whether the system's state hides every window from the user, shown or
    // not: asleep, the screen locked, the display off or the screen saver
    // running, or another user's session in front.
    static bool hidesEverything(PauseReasons system);
};

} // namespace corvane
