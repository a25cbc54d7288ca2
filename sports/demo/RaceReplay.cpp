/*
 * Rebuilds a scripted race at one moment by mapping the moment to a race time, then folding the
 * frames up to that time onto an empty score.
 */
#include "sports/demo/RaceReplay.h"

namespace corvane {

double RaceReplay::raceTime(const RaceDemoScript& script, double t) {
    // With one marker at 30 and a freeze of 10, 34 gives 30 and 40 gives 40, so frames timed in
    // between appear together at 40.
    for (const auto& frame : script.timeline)
        if (frame.freeze && frame.at <= t && t < frame.at + *frame.freeze)
            return frame.at;
    return t;
}

ReplayState RaceReplay::state(const RaceDemoScript& script, double t) {
    const double time = raceTime(script, t);
    ReplayState state;
    RaceScore race;
    race.totalLaps = script.totalLaps;
    for (const auto& frame : script.timeline) {
        if (frame.at > time || frame.freeze)
            continue;
        if (frame.lap)
            race.lap = frame.lap;
        if (frame.order) {
            race.order.clear();
            for (const auto& entry : *frame.order) {
                const auto position = static_cast<int64_t>(race.order.size()) + 1;
                race.order.push_back(RacePosition{
                    position, entry.driver, entry.gap ? RaceGap::seconds(*entry.gap) : RaceGap::leader()});
            }
        }
        if (frame.headline) {
            if (frame.headline->empty())
                state.headline.reset();
            else
                state.headline = frame.headline;
        }
        // Runs after the frame's own order and headline, so a new order already decides the winner
        // and the win text replaces the headline.
        if (frame.finished == true) {
            state.status = EventStatus::finished();
            state.finishedAt = frame.at;
            state.headline = race.order.empty()
                                 ? std::nullopt
                                 : std::optional<std::string>(race.order.front().driver + " wins");
        }
    }
    state.score = race;
    state.dataTime = time;
    return state;
}

} // namespace corvane
