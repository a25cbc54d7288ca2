#pragma once

#include "engine/items/FormatContext.h"
#include "engine/items/ItemText.h"
#include "sports/model/Standings.h"

#include <string>

namespace corvane {

// Text of a league or championship table. Pure functions, safe from any thread.
class StandingsFormatter {
public:
    // Line "Premier League · 1 ARS 45 · 2 LIV 44 · 3 MCI 40 · Next: MON in 3d" with
    // any followed row after the top three, label the title, value the leader and
    // its points.
    static ItemText text(const Standings& standings, const FormatContext& context);

    // Whole points as an integer ("45"), others with one decimal and a point ("45.5"),
    // whatever the user's locale.
    static std::string pointsText(double points);
};

} // namespace corvane
