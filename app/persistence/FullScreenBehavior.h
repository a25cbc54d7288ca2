#pragma once

#include "engine/base/RawValueEnum.h"

#include <array>
#include <string_view>

namespace corvane {

// What the strip does while a full-screen application is in front. Kept in the
// settings as its raw text; a text names a behaviour only when it matches exactly.
enum class FullScreenBehavior {
    fullWidth, // use the whole top row
    unchanged, // the same as on the desktop
    hide,
};

template <>
struct EnumRawValues<FullScreenBehavior> {
    static constexpr std::array values{
        std::pair{FullScreenBehavior::fullWidth, std::string_view("fullWidth")},
        std::pair{FullScreenBehavior::unchanged, std::string_view("unchanged")},
        std::pair{FullScreenBehavior::hide, std::string_view("hide")},
    };
};

// Every behaviour, in the order the settings list them.
inline constexpr std::array<FullScreenBehavior, 3> allFullScreenBehaviors{
    FullScreenBehavior::fullWidth, FullScreenBehavior::unchanged, FullScreenBehavior::hide};

} // namespace corvane
