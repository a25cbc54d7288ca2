#pragma once

#include "engine/base/Instant.h"
#include "engine/items/FormatContext.h"
#include "engine/items/ItemText.h"
#include "sports/model/SportEvent.h"

#include <optional>
#include <string>
#include <string_view>

namespace corvane {

// The texts every sport shares: the status word, the match label, the text of an
// event not yet under way and of one without a score. Pure functions, safe from
// any thread.
class SportFormatter {
public:
    // Separators between the parts of a line and between two sides.
    static constexpr std::string_view separator = " \u00B7 ";
    static constexpr std::string_view versus = " v ";

    // Absent while scheduled or live; a break's reason; a finished event's headline
    // or "Result"; an abandoned event's reason or "Abandoned".
    static std::optional<std::string> statusText(const SportEvent& event);

    // "IND v AUS" from the first two participants, else the competition code or
    // name. In F1 "F1 MON", with the stage while scheduled unless it is the race.
    static std::string matchLabel(const SportEvent& event);

    // A coming event: the label and "starts" with the start time while the start
    // is later than now, else "under way".
    static ItemText upcoming(const SportEvent& event, Instant start, const FormatContext& context);

    // An event without a score: the label and its status word, headline or "Live".
    static ItemText scoreless(const SportEvent& event);
};

} // namespace corvane
