/*
 * Plays short race timelines through RaceReplay and checks the state at chosen seconds. A test
 * takes the fixture script, swaps in its own timeline and asks for the state at a time, which
 * reflects the frames up to and including that second. A field that a frame leaves out keeps its
 * earlier value, and a freeze window makes the replay answer for the moment the window began.
 */
#include "sports/demo/RaceReplay.h"

#include "tests/sports/demo/DemoFixtures.h"

#include <gtest/gtest.h>

namespace corvane {
namespace {

using Frame = RaceDemoScript::Frame;
using testing::raceOrder;

// The result points into the given state, so that state must outlive it. The fallback is static,
// so a wrong score type fails the test without leaving a dangling reference.
const RaceScore& raceOf(const ReplayState& state) {
    static const RaceScore none;
    const auto* score = state.score.as<RaceScore>();
    EXPECT_NE(score, nullptr);
    return score ? *score : none;
}

// An empty order gives an empty name, since front() on an empty vector is undefined.
std::string leader(const ReplayState& state) {
    const auto& order = raceOf(state).order;
    return order.empty() ? std::string() : order.front().driver;
}

TEST(RaceReplay, FramesBuildTheRunningOrder) {
    RaceDemoScript script = testing::raceScript();
    script.timeline = {
        {.at = 10, .lap = 40, .order = raceOrder({"VER", "NOR", "LEC"}), .headline = "Close fight"},
        {.at = 20, .lap = 41},
        {.at = 30, .order = raceOrder({"NOR", "VER"}), .headline = ""},
    };

    EXPECT_EQ(RaceReplay::state(script, 5), (ReplayState{
                                                .status = EventStatus::live(),
                                                .score = RaceScore{std::nullopt, 50, {}},
                                                .dataTime = 5,
                                            }));

    // The frame at 20 sets only the lap, so the order and headline still come from the frame at
    // 10.
    EXPECT_EQ(RaceReplay::state(script, 25), (ReplayState{
                                                 .status = EventStatus::live(),
                                                 .score = RaceScore{41,
                                                                    50,
                                                                    {{1, "VER", RaceGap::leader()},
                                                                     {2, "NOR", RaceGap::seconds(1.5)},
                                                                     {3, "LEC", RaceGap::seconds(3)}}},
                                                 .headline = "Close fight",
                                                 .dataTime = 25,
                                             }));

    const ReplayState later = RaceReplay::state(script, 30);
    // A new order replaces the old one whole: LEC is gone, not moved to third.
    EXPECT_EQ(raceOf(later).order,
              (std::vector<RacePosition>{{1, "NOR", RaceGap::leader()}, {2, "VER", RaceGap::seconds(1.5)}}));
    EXPECT_EQ(raceOf(later).lap, 41);
    EXPECT_EQ(later.headline, std::nullopt) << "an empty headline clears it";
}

TEST(RaceReplay, FinishNamesTheWinnerAndLaterFramesStillApply) {
    RaceDemoScript script = testing::raceScript();
    script.timeline = {
        {.at = 10, .lap = 50, .order = raceOrder({"VER", "NOR"})},
        {.at = 20, .order = raceOrder({"NOR", "VER"}), .headline = "Photo finish", .finished = true},
        {.at = 30, .headline = "Stewards investigating"},
        {.at = 40, .order = raceOrder({"VER", "NOR"}), .finished = false},
    };
    const ReplayState atFinish = RaceReplay::state(script, 20);
    EXPECT_EQ(atFinish.status, EventStatus::finished());
    EXPECT_EQ(atFinish.finishedAt, 20);
    // The finishing frame's own order is applied before the winner is named, so NOR wins although
    // VER led until then. The winner text also displaces that frame's "Photo finish".
    EXPECT_EQ(atFinish.headline, "NOR wins");

    const ReplayState after = RaceReplay::state(script, 40);
    EXPECT_EQ(after.status, EventStatus::finished());
    EXPECT_EQ(after.finishedAt, 20);
    EXPECT_EQ(after.headline, "Stewards investigating");
    // The order can still change after the finish, but finished = false does not reopen the race
    // or move finishedAt.
    EXPECT_EQ(leader(after), "VER");

    script.timeline = {{.at = 10, .finished = true}};
    const ReplayState empty = RaceReplay::state(script, 10);
    EXPECT_EQ(empty.status, EventStatus::finished());
    // Without an order there is no winner to name.
    EXPECT_EQ(empty.headline, std::nullopt);
}

TEST(RaceReplay, FreezeWindowsHoldTheTimingStill) {
    RaceDemoScript script = testing::raceScript();
    script.timeline = {
        {.at = 500, .lap = 30, .order = raceOrder({"VER", "NOR"})},
        {.at = 600, .freeze = 45},
        {.at = 610, .lap = 31, .order = raceOrder({"NOR", "VER"})},
        {.at = 630, .lap = 32},
        // A freeze marker never applies, whatever it carries.
        {.at = 700,
         .lap = 99,
         .order = raceOrder({"LEC"}),
         .headline = "ignored",
         .freeze = 5,
         .finished = true},
        // Overlapping windows: the one listed first decides.
        {.at = 800, .freeze = 30},
        {.at = 790, .freeze = 60},
    };
    struct Row {
        double t;
        double dataTime;
        int64_t lap;
        const char* leader;
    };
    // A window covers its start but not its end: 600 + 45 runs up to 645. At 620 the data time is
    // 600, so the frame at 610 stays hidden; at 645 the frames at 610 and 630 show together. At
    // 805 both late windows match and the first listed gives 800; at 830 that one is over and the
    // other gives 790, so data time can step back.
    const Row rows[] = {
        {599, 599, 30, "VER"}, {600, 600, 30, "VER"}, {620, 600, 30, "VER"}, {644.9, 600, 30, "VER"},
        {645, 645, 32, "NOR"}, {702, 700, 32, "NOR"}, {705, 705, 32, "NOR"}, {795, 790, 32, "NOR"},
        {805, 800, 32, "NOR"}, {829, 800, 32, "NOR"}, {830, 790, 32, "NOR"}, {850, 850, 32, "NOR"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.t);
        const ReplayState state = RaceReplay::state(script, row.t);
        EXPECT_EQ(state.dataTime, row.dataTime);
        EXPECT_EQ(RaceReplay::raceTime(script, row.t), row.dataTime);
        EXPECT_EQ(raceOf(state).lap, row.lap);
        EXPECT_EQ(leader(state), row.leader);
        // The rows past 700 would show a finished race here if the marker's other fields were
        // applied.
        EXPECT_EQ(state.status, EventStatus::live());
        EXPECT_EQ(state.headline, std::nullopt);
    }
}

} // namespace
} // namespace corvane
