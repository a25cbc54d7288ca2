#pragma once

#include "engine/base/HashCombine.h"

#include <cstdint>
#include <functional>
#include <optional>

namespace corvane {

// The request limits a source's service imposes; an absent field means no limit
// over that span. How they are kept is QuotaBudget's business.
struct RateLimit {
    std::optional<int64_t> perSecond = std::nullopt; // most requests in any one second
    std::optional<int64_t> perMinute = std::nullopt; // most requests in any sixty seconds
    std::optional<int64_t> perHour = std::nullopt;   // most requests in any hour
    std::optional<int64_t> perDay = std::nullopt;    // most requests in one calendar day

    static RateLimit unlimited() { return {}; }

    bool operator==(const RateLimit&) const = default;
};

} // namespace corvane

template <>
struct std::hash<corvane::RateLimit> {
    size_t operator()(const corvane::RateLimit& limit) const noexcept {
        size_t seed = 0;
        for (const auto& field : {limit.perSecond, limit.perMinute, limit.perHour, limit.perDay})
            corvane::hashCombineValue(seed, field);
        return seed;
    }
};
