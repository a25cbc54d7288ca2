#pragma once

#include "engine/base/RawValueEnum.h"

#include <array>
#include <string_view>

namespace corvane {

// The lane of a split row that holds the pinned item. Kept in the settings as its
// raw text; a text names a side only when it matches exactly.
enum class PinSide {
    left,
    right,
};

template <>
struct EnumRawValues<PinSide> {
    static constexpr std::array values{
        std::pair{PinSide::left, std::string_view("left")},
        std::pair{PinSide::right, std::string_view("right")},
    };
};

// Both sides, left first.
inline constexpr std::array<PinSide, 2> allPinSides{PinSide::left, PinSide::right};

} // namespace corvane
