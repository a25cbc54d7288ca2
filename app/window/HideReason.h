#pragma once

#include "engine/base/RawValueEnum.h"

#include <array>
#include <string_view>

namespace corvane {

// Why a relayout leaves the window hidden; the raw text is what the log says.
enum class HideReason {
    noScreens,  // no screen to put the window on
    noNotch,    // the screen has no notch and the settings say to hide then
    fullScreen, // an application shows full screen and the settings say to hide then
};

template <>
struct EnumRawValues<HideReason> {
    static constexpr std::array values{
        std::pair{HideReason::noScreens, std::string_view("no screens")},
        std::pair{HideReason::noNotch, std::string_view("screen has no notch")},
        std::pair{HideReason::fullScreen, std::string_view("full-screen app in front")},
    };
};

} // namespace corvane
