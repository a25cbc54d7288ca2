#pragma once

#include "engine/base/Identifier.h"
#include "engine/source/Attribution.h"
#include "engine/source/RateLimit.h"
#include "sports/model/Sport.h"
#include "sports/providers/ProviderCapabilities.h"

#include <optional>
#include <set>

namespace corvane {

// The fixed values a sports provider presents itself with (ScoreProvider::identity).
// Every provider of a kind has the same identity; the tables below are built once,
// thread-safely.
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

} // namespace corvane
