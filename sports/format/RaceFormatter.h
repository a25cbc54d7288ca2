#pragma once

#include "engine/items/FormatContext.h"
#include "engine/items/ItemText.h"
#include "sports/model/SportEvent.h"

#include <cstdint>
#include <optional>
#include <string>

namespace corvane {

// Text of a race (or another session of a race weekend) under way, in a break or
// over. Pure functions, safe from any thread.
class RaceFormatter {
public:
    // Line "F1 MON L12/78 · P1 AAA · P2 BBB +1.2 · P3 CCC +3.4" plus any followed
    // driver further back, label "F1 MON", value "L12 · AAA" while running and the
    // winner afterwards; positions 4 to 7 as two detail rows.
    static ItemText text(const SportEvent& event, const RaceScore& score, const FormatContext& context);

    // "L12", or "L12/78" with a total.
    static std::string lapText(int64_t lap, std::optional<int64_t> total);
};

} // namespace corvane
