#pragma once

#include "engine/base/RawValueEnum.h"

#include <array>
#include <string_view>

namespace corvane {

// Which big moments take over the row. Kept in the settings as its raw text; a
// text names a policy only when it matches exactly.
enum class TakeoverPolicy {
    pinned,   // only a major pulse of the pinned item, or of an item derived from it
    allMajor, // any major pulse
    off,      // nothing takes over
};

template <>
struct EnumRawValues<TakeoverPolicy> {
    static constexpr std::array values{
        std::pair{TakeoverPolicy::pinned, std::string_view("pinned")},
        std::pair{TakeoverPolicy::allMajor, std::string_view("allMajor")},
        std::pair{TakeoverPolicy::off, std::string_view("off")},
    };
};

// Every policy, in the order the settings list them.
inline constexpr std::array<TakeoverPolicy, 3> allTakeoverPolicies{
    TakeoverPolicy::pinned, TakeoverPolicy::allMajor, TakeoverPolicy::off};

} // namespace corvane
