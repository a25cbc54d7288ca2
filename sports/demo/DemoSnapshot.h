#pragma once

#include "sports/model/SportEvent.h"
#include "sports/model/Standings.h"

#include <vector>

namespace corvane {

// What demo mode shows at one moment: the cricket, tennis and race events, the
// coming fixtures and the football results, in that order, and the championship
// table.
struct DemoSnapshot {
    std::vector<SportEvent> events{};
    std::vector<Standings> standings{};

    bool operator==(const DemoSnapshot&) const = default;
};

} // namespace corvane
