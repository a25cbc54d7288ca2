#pragma once

#include "engine/items/ItemChange.h"
#include "sports/model/CricketScore.h"
#include "sports/model/FootballScore.h"
#include "sports/model/RaceScore.h"
#include "sports/model/SportEvent.h"
#include "sports/model/Standings.h"
#include "sports/model/TennisScore.h"

#include <string>
#include <vector>

namespace corvane {

// Names what happened between an older and a newer version of a score or a table:
// wickets, boundaries, a new innings, sets won, break points, a change of leader,
// goals, a climb in a table. Pure functions that remember nothing, so every change
// is relative to the version passed as the older one. Safe from any thread.
class SportChangeRules {
public:
    // A new innings (and nothing else then); otherwise a wicket, then a boundary
    // ("SIX" before "FOUR"), while the same side bats.
    static std::vector<ItemChange> cricket(const CricketScore& older, const CricketScore& newer,
                                           const std::string& id);
    // One change per set completed since `older`, numbered in order, then a break
    // point that is new (not the same one standing on in the same game). `event` is
    // the newer version; its id names the item and its codes the players.
    static std::vector<ItemChange> tennis(const TennisScore& older, const TennisScore& newer,
                                          const SportEvent& event);
    // A change when the first of the running order is someone else.
    static std::vector<ItemChange> race(const RaceScore& older, const RaceScore& newer,
                                        const std::string& id);
    // One change when more goals stand, naming the home side if its count rose, else
    // the away side. `event` is the newer version.
    static std::vector<ItemChange> football(const FootballScore& older, const FootballScore& newer,
                                            const SportEvent& event);
    // One change for the row that climbed to the highest place, if any row climbed.
    static std::vector<ItemChange> changes(const Standings& from, const Standings& to);
};

} // namespace corvane
