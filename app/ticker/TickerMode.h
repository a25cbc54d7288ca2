#pragma once

#include "engine/base/RawValueEnum.h"

#include <array>
#include <string_view>

namespace corvane {

// How the row presents its items. Kept in the settings as its raw text; a text
// names a mode only when it matches exactly.
enum class TickerMode {
    scroll, // the items scroll past as a marquee
    page,   // one item at a time, advancing every page interval
    pinned, // one chosen item held still
};

template <>
struct EnumRawValues<TickerMode> {
    static constexpr std::array values{
        std::pair{TickerMode::scroll, std::string_view("scroll")},
        std::pair{TickerMode::page, std::string_view("page")},
        std::pair{TickerMode::pinned, std::string_view("pinned")},
    };
};

// Every mode, in the order the settings list them.
inline constexpr std::array<TickerMode, 3> allTickerModes{TickerMode::scroll, TickerMode::page,
                                                          TickerMode::pinned};

} // namespace corvane
