#pragma once

#include "engine/items/ItemText.h"
#include "sports/model/SportEvent.h"

namespace corvane {

// Text of a football match under way, at a break or over: line "ARS 2-1 CHE · 67'",
// label "ARS v CHE", value "2-1 · 67'". Pure, safe from any thread.
class FootballFormatter {
public:
    static ItemText text(const SportEvent& event, const FootballScore& score);
};

} // namespace corvane
