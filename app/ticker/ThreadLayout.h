#pragma once

#include "engine/base/RawValueEnum.h"

#include <array>
#include <string_view>

namespace corvane {

// One list across the row, or a left and a right lane beside the notch. Kept in
// the settings as its raw text; a text names a layout only when it matches exactly.
enum class ThreadLayout {
    single,
    split,
};

template <>
struct EnumRawValues<ThreadLayout> {
    static constexpr std::array values{
        std::pair{ThreadLayout::single, std::string_view("single")},
        std::pair{ThreadLayout::split, std::string_view("split")},
    };
};

// Every layout, in the order the settings list them.
inline constexpr std::array<ThreadLayout, 2> allThreadLayouts{ThreadLayout::single, ThreadLayout::split};

} // namespace corvane
