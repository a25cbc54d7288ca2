#pragma once

#include "engine/base/RawValueEnum.h"

#include <array>
#include <string_view>

namespace corvane {

// What happens on a screen without a notch. Kept in the settings as its raw
// text; a text names a behaviour only when it matches exactly.
enum class NonNotchBehavior {
    simulatedNotch, // draw a notch where there is none
    hide,
};

template <>
struct EnumRawValues<NonNotchBehavior> {
    static constexpr std::array values{
        std::pair{NonNotchBehavior::simulatedNotch, std::string_view("simulatedNotch")},
        std::pair{NonNotchBehavior::hide, std::string_view("hide")},
    };
};

// Every behaviour, in the order the settings list them.
inline constexpr std::array<NonNotchBehavior, 2> allNonNotchBehaviors{NonNotchBehavior::simulatedNotch,
                                                                      NonNotchBehavior::hide};

} // namespace corvane
