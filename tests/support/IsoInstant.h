#pragma once

#include "engine/base/Instant.h"

#include <gtest/gtest.h>

#include <string_view>

namespace corvane::testing {

// An instant written in ISO 8601 with its zone; fails the test when it is not one.
inline Instant isoInstant(std::string_view text) {
    const auto instant = Instant::fromISO8601(text);
    EXPECT_TRUE(instant) << text;
    return instant.value_or(Instant());
}

} // namespace corvane::testing
