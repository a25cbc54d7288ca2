#pragma once

#include "engine/base/Calendar.h"
#include "engine/base/Instant.h"
#include "engine/base/Json.h"

#include <cstdint>
#include <string>

namespace corvane {

// The requests charged to one source on one day. JSON: {"day": "2024-03-09",
// "count": 57}; both keys are required.
struct DailyUsage {
    std::string day; // day stamp, see dayStamp()
    int64_t count = 0;

    bool operator==(const DailyUsage&) const = default;

    static DailyUsage fromJson(const JsonValue& value);
    Json toJson() const;

    // "yyyy-MM-dd" of the local date holding `at` in the calendar's time zone,
    // zero-padded ASCII digits whatever the locale. Stamps compare as text.
    static std::string dayStamp(Instant at, const Calendar& calendar);
};

} // namespace corvane
