#pragma once

#include "engine/base/Instant.h"

#include <string>

namespace corvane {

// How long until a moment, in the largest whole unit: "now", "in 5m", "in 3h",
// "in 2d". Pure, safe from any thread.
class Countdown {
public:
    // "now" when `to` is not later than `from`; minutes are rounded up (at least 1),
    // hours and days truncated.
    static std::string text(Instant from, Instant to);
};

} // namespace corvane
