#pragma once

#include "engine/base/RawValueEnum.h"

#include <array>
#include <string_view>

namespace corvane {

// Where the strip rests. Kept in the settings as its raw text; a text names a
// placement only when it matches exactly.
enum class Placement {
    band,       // in the top row, beside and behind the notch
    belowNotch, // in a strip below the notch
};

template <>
struct EnumRawValues<Placement> {
    static constexpr std::array values{
        std::pair{Placement::band, std::string_view("band")},
        std::pair{Placement::belowNotch, std::string_view("belowNotch")},
    };
};

// Both placements, band first.
inline constexpr std::array<Placement, 2> allPlacements{Placement::band, Placement::belowNotch};

} // namespace corvane
