#pragma once

#include "engine/items/ItemText.h"
#include "sports/model/SportEvent.h"

#include <optional>
#include <string>
#include <vector>

namespace corvane {

// Text of a cricket match under way, in a break or over (a scheduled one takes the
// shared coming-event text). Pure functions, safe from any thread.
class CricketFormatter {
public:
    // Line "IND 245/6 (42.3) v AUS 310 · need 66 off 45", label "IND v AUS", value
    // "245/6 · 42.3" while live, and batters, bowler and recent balls as details
    // while live or in a break.
    static ItemText text(const SportEvent& event, const CricketScore& score);

    // "need 66 off 45" (or "need 66" in a match without an over limit) for the side
    // batting last; absent before the last innings, once the target is reached, or
    // with no balls left.
    static std::optional<std::string> chaseText(const CricketScore& score);

    // The panel's rows: the first two batters, the bowler's figures, the recent
    // balls; each only when there is something to show.
    static std::vector<TextLine> details(const CricketScore& score);
};

} // namespace corvane
