#pragma once

#include "engine/base/Calendar.h"
#include "engine/base/Instant.h"
#include "engine/base/Locale.h"
#include "engine/base/TimeZone.h"
#include "engine/source/FetchKind.h"

#include <set>

namespace corvane::testing {

// The scheduling tests' calendar: UTC, with the POSIX locale.
inline Calendar utc() {
    return Calendar(Locale::posix(), TimeZone::utc());
}

// 2024-03-09, the scheduling tests' day, at the given time, UTC.
inline Instant at(unsigned hour, unsigned minute = 0, unsigned second = 0) {
    return utc().date(2024, 3, 9, hour, minute, second);
}

inline const std::set<FetchKind> everyKind{allFetchKinds.begin(), allFetchKinds.end()};

} // namespace corvane::testing
