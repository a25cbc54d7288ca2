/*
 * Drives the hover state machine with timed pointer reports and checks its phase, the times of its
 * changes and the change still waiting. The machine has no clock of its own here: each update
 * passes the time in, and a change happens only inside such a call. An update first records a
 * target with a deadline, and a later one commits it once that deadline is reached. The table
 * replays whole sequences through play, while the last two tests call update directly to look at
 * single steps.
 */
#include "app/window/HoverMachine.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace corvane {
namespace {

using Phase = HoverMachine::Phase;

// One pointer report: where it is at a time.
struct Move {
    // Times are in seconds on an arbitrary scale and never decrease within a sequence.
    double time = 0;
    bool inZone = false;
    bool onStrip = false;
};

// The machine after `moves`, and the times at which it committed a change.
struct Outcome {
    // The final state, including any change that is still pending.
    HoverMachine machine;
    std::vector<double> commits;
};

// The machine is taken by value and copied into the outcome, so a table row's start state stays
// untouched. update returns true exactly when it commits, and that move's time is recorded.
Outcome play(HoverMachine machine, const std::vector<Move>& moves) {
    Outcome outcome{machine, {}};
    for (const Move& move : moves)
        if (outcome.machine.update(move.inZone, move.onStrip, move.time))
            outcome.commits.push_back(move.time);
    return outcome;
}

// Deadlines are sums of times and delays: compared within a rounding error.
void expectPending(const HoverMachine& machine, const std::optional<HoverMachine::Pending>& expected) {
    // Stops the helper when just one side is pending, since the lines below dereference both
    // optionals.
    ASSERT_EQ(machine.pending.has_value(), expected.has_value());
    if (!expected)
        return;
    EXPECT_EQ(machine.pending->target, expected->target);
    EXPECT_NEAR(machine.pending->deadline, expected->deadline, 1e-9);
}

// The delays keep their defaults, which the expected times rely on: 0.08 s to enter, 0.3 s to
// expand and 0.4 s to leave.
HoverMachine at(Phase phase, bool restsInStrip = false, bool expandsOnHover = true) {
    HoverMachine machine;
    machine.phase = phase;
    machine.restsInStrip = restsInStrip;
    machine.expandsOnHover = expandsOnHover;
    return machine;
}

TEST(HoverMachineTest, EachChangeWaitsItsDelayAndCommitsOnALaterUpdate) {
    struct Row {
        const char* name;
        HoverMachine start;
        std::vector<Move> moves;
        Phase phase;
        std::vector<double> commits;
        // What is still waiting after the last move; nullopt also means that an abandoned change
        // was cleared, not merely delayed.
        std::optional<HoverMachine::Pending> pending;
    };
    // A deadline is the time of the first move asking for a target plus that target's delay.
    // Entering at 1.0 sets 1.08, and further moves in the zone keep it. Leaving at 1.05 clears it,
    // so returning at 1.1 sets 1.18 and a move at 1.15 still waits. With restsInStrip set, peeking
    // is the lowest phase: an open panel closes to it and it never falls back to resting.
    const std::vector<Row> rows{
        {"entering the resting outline drops the strip 0.08 s later",
         at(Phase::resting),
         {{1.0, true}, {1.08, true}},
         Phase::peeking,
         {1.08},
         std::nullopt},
        {"the first move never commits, even past the delay",
         at(Phase::resting),
         {{1.0, true}},
         Phase::resting,
         {},
         HoverMachine::Pending{Phase::peeking, 1.08}},
        {"a move just before the deadline waits",
         at(Phase::resting),
         {{1.0, true}, {1.07, true}},
         Phase::resting,
         {},
         HoverMachine::Pending{Phase::peeking, 1.08}},
        {"moving about in the zone does not push the deadline back",
         at(Phase::resting),
         {{1.0, true}, {1.03, true}, {1.06, true}, {1.08, true}},
         Phase::peeking,
         {1.08},
         std::nullopt},
        {"entering and leaving within the delay changes nothing",
         at(Phase::resting),
         {{1.0, true}, {1.05, false}, {1.2, false}},
         Phase::resting,
         {},
         std::nullopt},
        {"leaving and coming back starts the delay afresh",
         at(Phase::resting),
         {{1.0, true}, {1.05, false}, {1.1, true}, {1.15, true}},
         Phase::resting,
         {},
         HoverMachine::Pending{Phase::peeking, 1.18}},
        {"resting on the strip opens the panel after 0.3 s",
         at(Phase::peeking),
         {{2.0, true, true}, {2.3, true, true}},
         Phase::expanded,
         {2.3},
         std::nullopt},
        {"expand on hover off: resting on the strip opens nothing",
         at(Phase::peeking, false, false),
         {{2.0, true, true}, {5.0, true, true}},
         Phase::peeking,
         {},
         std::nullopt},
        {"from the strip to the zone off it cancels the expansion",
         at(Phase::peeking),
         {{2.0, true, true}, {2.1, true, false}, {2.5, true, false}},
         Phase::peeking,
         {},
         std::nullopt},
        {"off the strip and out of the zone: back to rest after 0.4 s",
         at(Phase::peeking),
         {{3.0, false}, {3.4, false}},
         Phase::resting,
         {3.4},
         std::nullopt},
        {"below the notch the strip never returns to the top row",
         at(Phase::peeking, true),
         {{3.0, false}, {9.0, false}},
         Phase::peeking,
         {},
         std::nullopt},
        {"an open panel left behind closes to the top row",
         at(Phase::expanded),
         {{4.0, false}, {4.4, false}},
         Phase::resting,
         {4.4},
         std::nullopt},
        {"below the notch an open panel closes to the strip",
         at(Phase::expanded, true),
         {{4.0, false}, {4.4, false}},
         Phase::peeking,
         {4.4},
         std::nullopt},
        {"a move back into the panel before the deadline keeps it open",
         at(Phase::expanded),
         {{4.0, false}, {4.3, true}, {4.5, false}, {4.8, false}},
         Phase::expanded,
         {},
         HoverMachine::Pending{Phase::resting, 4.9}},
        {"the panel stays open while the pointer is in its zone",
         at(Phase::expanded),
         {{4.0, true}, {9.0, true}},
         Phase::expanded,
         {},
         std::nullopt},
        {"a whole visit: drop, open, close",
         at(Phase::resting),
         {{0.0, true}, {0.08, true}, {0.1, true, true}, {0.4, true, true}, {1.0, false}, {1.4, false}},
         Phase::resting,
         {0.08, 0.4, 1.4},
         std::nullopt},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const Outcome outcome = play(row.start, row.moves);
        EXPECT_EQ(outcome.machine.phase, row.phase);
        // Exact comparison works here because commits are copies of the moves' times, not computed
        // sums.
        EXPECT_EQ(outcome.commits, row.commits);
        expectPending(outcome.machine, row.pending);
    }
}

TEST(HoverMachineTest, ATargetChangeReplacesThePendingOneWithItsOwnDelay) {
    // Starts with the panel open and the strip as the place to rest, so two different targets
    // follow one another.
    HoverMachine machine = at(Phase::expanded, true);
    // Leaving the panel below the notch asks for the strip with the leave delay...
    EXPECT_FALSE(machine.update(false, false, 10));
    expectPending(machine, HoverMachine::Pending{Phase::peeking, 10.4});
    // ...and once the strip shows, resting on it asks for the panel with the
    // expand delay, not the enter delay.
    EXPECT_TRUE(machine.update(false, false, 10.4));
    // The commit at 10.4 used up the old change, so this starts a new one: 10.5 + 0.3 = 10.8. The
    // enter delay would have given 10.58.
    EXPECT_FALSE(machine.update(true, true, 10.5));
    expectPending(machine, HoverMachine::Pending{Phase::expanded, 10.8});
}

TEST(HoverMachineTest, ZeroDelaysStillCommitOnlyOnALaterUpdate) {
    HoverMachine machine;
    machine.enterDelay = 0;
    // The deadline is already reached at 1 + 0 = 1, yet the update that records a change never
    // commits it.
    EXPECT_FALSE(machine.update(true, false, 1));
    EXPECT_EQ(machine.phase, Phase::resting);
    // The same time is enough for the second call. A caller therefore has to update again even
    // when the pointer stands still, or the change stays pending.
    EXPECT_TRUE(machine.update(true, false, 1));
    EXPECT_EQ(machine.phase, Phase::peeking);
}

} // namespace
} // namespace corvane
