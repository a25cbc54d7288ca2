/*
 * Pins which parts of the ticker move in a given window state, and how visibility enters the pause
 * reasons. of turns a state into flags, where a flag left out is off; pauseReasons keeps the
 * system's reasons but makes the hidden one follow the visibility it is given.
 */
#include "app/window/TickerMotion.h"

#include <gtest/gtest.h>

#include <vector>

namespace corvane {
namespace {

using Phase = HoverMachine::Phase;

TEST(TickerMotionTest, OnlyTheRenderersOnShowMove) {
    struct Row {
        const char* name;
        TickerMotion::State state;
        TickerMotion motion;
    };
    // Fields a row leaves out keep their defaults, so an empty motion means nothing moves. The
    // welcome and unseen rows are peeking, a phase in which the strip would otherwise move, so
    // they show that these conditions win over it.
    const std::vector<Row> rows{
        {"at rest, one row", {.isWindowVisible = true}, {.band = true}},
        {"at rest, split", {.isWindowVisible = true, .isSplit = true}, {.left = true, .right = true}},
        {"peeking", {.isWindowVisible = true, .phase = Phase::peeking, .isSplit = true}, {.strip = true}},
        {"expanded", {.isWindowVisible = true, .phase = Phase::expanded}, {}},
        {"a takeover over the row", {.isWindowVisible = true, .isTakeoverPlaying = true}, {}},
        {"a takeover leaves the strip alone",
         {.isWindowVisible = true, .phase = Phase::peeking, .isTakeoverPlaying = true},
         {.strip = true}},
        {"the user's pause", {.isWindowVisible = true, .isUserPaused = true}, {}},
        {"the welcome card", {.isWindowVisible = true, .hasWelcome = true, .phase = Phase::peeking}, {}},
        {"a window nobody sees", {.isWindowVisible = false, .phase = Phase::peeking}, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(TickerMotion::of(row.state), row.motion);
    }
}

TEST(TickerMotionTest, AWindowNobodySeesAddsHiddenToTheSystemsReasons) {
    const PauseReasons asleep = PauseReasons::asleep;
    EXPECT_EQ(TickerMotion::pauseReasons(asleep, true), asleep);
    EXPECT_EQ(TickerMotion::pauseReasons(asleep, false), asleep.inserting(PauseReasons::hidden));
    EXPECT_EQ(TickerMotion::pauseReasons({}, true), PauseReasons{});
    // The hidden reason is decided afresh, not just added: a visible window drops one that came
    // in.
    EXPECT_EQ(TickerMotion::pauseReasons(PauseReasons::hidden, true), PauseReasons{});
}

} // namespace
} // namespace corvane
