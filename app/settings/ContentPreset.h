#pragma once

#include "engine/base/RawValueEnum.h"

#include <array>
#include <string_view>

namespace corvane {

class AppSettings;

// What the strip carries, as one choice over the two stored flags showSports
// and showMarkets. Never stored itself; its labels belong to the views that
// offer it (the General tab, the welcome card).
enum class ContentPreset {
    both,    // sports and markets
    sports,  // sports only
    markets, // markets only
};

template <>
struct EnumRawValues<ContentPreset> {
    static constexpr std::array values{
        std::pair{ContentPreset::both, std::string_view("both")},
        std::pair{ContentPreset::sports, std::string_view("sports")},
        std::pair{ContentPreset::markets, std::string_view("markets")},
    };
};

inline constexpr std::array<ContentPreset, 3> allContentPresets{ContentPreset::both, ContentPreset::sports,
                                                                ContentPreset::markets};

// The preset the settings show now: sports only or markets only when exactly
// that flag is on; both otherwise (both flags off reads as both too).
ContentPreset contentPreset(const AppSettings& settings);

// Assigns showSports (on unless `preset` is markets), then showMarkets (on
// unless it is sports): both, always, through their setters, so each is
// written and observed even when it does not change. Main thread.
void apply(ContentPreset preset, AppSettings& settings);

} // namespace corvane
