#pragma once

#include "engine/async/Async.h"
#include "engine/base/Identifier.h"
#include "engine/items/LiveItem.h"
#include "engine/source/Attribution.h"
#include "engine/source/FetchKind.h"
#include "engine/source/FetchPlan.h"
#include "engine/source/PollPolicy.h"
#include "engine/source/RateLimit.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <vector>

namespace corvane {

// The contract of one data source, as the scheduler sees it. Everything but
// fetch() is a plain read of a value fixed when the source is built.
//
// fetch() runs concurrently with other sources' fetches, on whatever executor
// the scheduler awaits it from, and must not touch the scheduler's state; a
// source whose provider keeps state puts that state in an actor of its own. The
// caller keeps the source alive until fetch() has finished. A failed fetch
// throws: network sources throw SourceError, a cancelled one CancellationError;
// the source's earlier items then stay on show.
class LiveSource {
public:
    virtual ~LiveSource() = default;

    // Keys the source in every per-source table and in the request-count file.
    virtual SourceID id() const = 0;
    // Feeds the source's quota budget.
    virtual RateLimit rateLimit() const = 0;
    // The credit for the panel's footer and the settings; none when not needed.
    virtual std::optional<Attribution> attribution() const = 0;
    // The kinds the planner schedules; by default all three.
    virtual std::set<FetchKind> kinds() const;
    // The cadence rules for the source's items; by default PollPolicy::standard().
    virtual PollPolicy pollPolicy() const { return PollPolicy::standard(); }
    // Requests a fetch of `plan` uses up, charged to the budget before the fetch.
    // By default one per kind that the plan covers and the source serves, but at
    // least 1.
    virtual int64_t cost(const FetchPlan& plan) const;
    // The primary source this one stands in for while that one is down.
    virtual std::optional<SourceID> standbyFor() const { return std::nullopt; }
    // The items of the kinds `plan` asks for; they replace all of the source's
    // earlier items of those kinds.
    virtual Task<std::vector<LiveItemPtr>> fetch(FetchPlan plan) const = 0;

protected:
    LiveSource() = default;
    LiveSource(const LiveSource&) = default;
    LiveSource& operator=(const LiveSource&) = default;
};

using LiveSourcePtr = std::shared_ptr<const LiveSource>;

} // namespace corvane
