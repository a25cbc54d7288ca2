#pragma once

#include "engine/items/ItemText.h"
#include "sports/model/SportEvent.h"

#include <optional>
#include <string>

namespace corvane {

// Text of a tennis match under way, in a break or over (a scheduled one takes the
// shared coming-event text). Pure functions, safe from any thread.
class TennisFormatter {
public:
    // Line "WIM QF · SIN• 6-4 3-2 v ALC", label "SIN v ALC", value the sets while
    // live, and the current game ("Game 30-40", "Tiebreak 5-4") as a detail.
    static ItemText text(const SportEvent& event, const TennisScore& score);

    // "6-4 3-6 2-1"; a last set at 0-0 is left out unless `includeUnstartedSet`.
    static std::string setsText(const TennisScore& score, bool includeUnstartedSet);

    // The competition code (or name) and the stage: "WIM QF".
    static std::string competitionText(const SportEvent& event);

    // The game score as spoken: "15-30", "40-40", "AD-40"; plain counts in a
    // tiebreak. Absent without a pair of points. A negative count reads as 0.
    static std::optional<std::string> gameText(const TennisScore& score);
};

} // namespace corvane
