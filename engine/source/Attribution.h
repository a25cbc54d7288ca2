#pragma once

#include "engine/base/HashCombine.h"
#include "engine/base/Url.h"

#include <functional>
#include <optional>
#include <string>

namespace corvane {

// The credit a source asks for, shown in the panel's footer and the settings.
struct Attribution {
    std::string text;       // the credit line
    std::optional<Url> url; // where the credit links

    bool operator==(const Attribution&) const = default;
};

} // namespace corvane

template <>
struct std::hash<corvane::Attribution> {
    size_t operator()(const corvane::Attribution& attribution) const noexcept {
        size_t seed = 0;
        corvane::hashCombineValue(seed, attribution.text);
        corvane::hashCombineValue(seed, attribution.url);
        return seed;
    }
};
