#pragma once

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
        const size_t text = std::hash<std::string>{}(attribution.text);
        return text * 1000003u ^ (attribution.url ? std::hash<corvane::Url>{}(*attribution.url) + 1 : 0);
    }
};
