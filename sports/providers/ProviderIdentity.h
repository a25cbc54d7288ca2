#pragma once

#include "engine/base/Identifier.h"
#include "engine/source/Attribution.h"
#include "engine/source/PollPolicy.h"
#include "engine/source/RateLimit.h"
#include "sports/model/Sport.h"
#include "sports/providers/ProviderCapabilities.h"

#include <optional>
#include <set>

namespace corvane {

// The fixed values a sports provider presents itself with. Every provider of a
// kind has the same identity; the tables are built once, thread-safely.
struct ProviderIdentity {
    SourceID id;
    std::set<Sport> sports;
    ProviderCapabilities capabilities;
    RateLimit rateLimit;
    std::optional<Attribution> attribution;

    bool operator==(const ProviderIdentity&) const = default;

    // The demo replays: every sport, live, coming and tables, no limits, no credit.
    static const ProviderIdentity& demo();
    // The scores snapshot: cricket, tennis and football, live, coming and tables.
    static const ProviderIdentity& apify();
    // The F1 calendar: coming races, tables and the search grid.
    static const ProviderIdentity& jolpica();
    // Live F1 timing: live and coming sessions.
    static const ProviderIdentity& openF1();
};

// The scores snapshot's cadence: the snapshot is rewritten every few minutes, so
// live items are fetched no faster than every 120 s and are known to lag by 240 s.
const PollPolicy& apifyPollPolicy();
// The F1 calendar's cadence: the sports cadence, with coming races that start
// soon checked hourly (the calendar rarely changes on the day).
const PollPolicy& jolpicaPollPolicy();

} // namespace corvane
