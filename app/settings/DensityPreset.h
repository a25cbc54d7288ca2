#pragma once

#include "engine/base/RawValueEnum.h"

#include <array>
#include <string_view>

namespace corvane {

class AppSettings;

// How much the strip shows, as one choice over the stored ticker mode and the
// quote of the day. Never stored itself; its labels belong to the views that
// offer it (the General tab, the welcome card).
enum class DensityPreset {
    everything, // everything followed, moving, with the quote of the day
    focused,    // one item, still
};

template <>
struct EnumRawValues<DensityPreset> {
    static constexpr std::array values{
        std::pair{DensityPreset::everything, std::string_view("everything")},
        std::pair{DensityPreset::focused, std::string_view("focused")},
    };
};

inline constexpr std::array<DensityPreset, 2> allDensityPresets{DensityPreset::everything,
                                                                DensityPreset::focused};

// The preset the settings show now: focused while the ticker is pinned,
// everything otherwise, whatever the quote of the day.
DensityPreset densityPreset(const AppSettings& settings);

// focused: the pinned ticker mode, then the quote of the day off. everything: a
// pinned ticker scrolls (a paging one keeps paging), then the quote of the day
// on. The quote of the day is always assigned, through its setter. Main thread.
void apply(DensityPreset preset, AppSettings& settings);

} // namespace corvane
