#pragma once

#include "engine/base/Instant.h"
#include "engine/items/FormatContext.h"

#include <string>

namespace corvane {

// When an event starts, in the context's locale, calendar and time zone: the time
// alone today (or when already past), "tomorrow 14:05", the weekday and time within
// the week ("Thu 14:05"), then day and month without a time ("25 Jan"). Safe from
// any thread.
class StartTime {
public:
    static std::string text(Instant start, const FormatContext& context);
};

} // namespace corvane
