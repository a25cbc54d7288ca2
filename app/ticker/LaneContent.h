#pragma once

#include "engine/base/RawValueEnum.h"

#include <array>
#include <string_view>

namespace corvane {

// What one lane of a split row carries. Kept in the settings as its raw text; a
// text names a content only when it matches exactly.
enum class LaneContent {
    everything, // every item
    sports,     // items of the category "sports"
    markets,    // items of the category "markets"
};

template <>
struct EnumRawValues<LaneContent> {
    static constexpr std::array values{
        std::pair{LaneContent::everything, std::string_view("everything")},
        std::pair{LaneContent::sports, std::string_view("sports")},
        std::pair{LaneContent::markets, std::string_view("markets")},
    };
};

// Every content, in the order the settings list them.
inline constexpr std::array<LaneContent, 3> allLaneContents{LaneContent::everything, LaneContent::sports,
                                                            LaneContent::markets};

} // namespace corvane
