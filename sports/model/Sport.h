#pragma once

#include "engine/base/RawValueEnum.h"

#include <array>
#include <string_view>

namespace corvane {

// The four sports. The raw text is the sport's identifier wherever it is written
// down (JSON, settings, identifiers); `displayName` is what the user reads.
enum class Sport {
    cricket,
    f1,
    tennis,
    football,
};

template <>
struct EnumRawValues<Sport> {
    static constexpr std::array values{
        std::pair{Sport::cricket, std::string_view("cricket")},
        std::pair{Sport::f1, std::string_view("f1")},
        std::pair{Sport::tennis, std::string_view("tennis")},
        std::pair{Sport::football, std::string_view("football")},
    };
};

// Every sport, in declared order.
inline constexpr std::array<Sport, 4> allSports{Sport::cricket, Sport::f1, Sport::tennis, Sport::football};

// "Cricket", "F1", "Tennis", "Football".
std::string_view displayName(Sport sport);

// Whether following single teams or players of this sport narrows what is shown.
// In F1 any follow lets every race and table through, because a driver or team
// appears in every running order and championship table.
bool picksNarrow(Sport sport);

} // namespace corvane
