#pragma once

#include "engine/base/Identifier.h"
#include "engine/base/Instant.h"
#include "engine/scheduling/ItemFacts.h"
#include "engine/scheduling/QuotaBudget.h"
#include "engine/scheduling/SourceRuntime.h"
#include "engine/source/FetchKind.h"
#include "engine/source/PollPolicy.h"
#include "engine/source/RefreshMode.h"

#include <cstdint>
#include <exception>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace corvane {

// Decides, for every registered source and fetch kind, when that kind is next
// due, what to fetch now, when to wake next, which source counts as down and
// whose items are on show while a standby source fills in for its primary.
//
// A plain value owned by the scheduler and used one operation at a time. It does
// no I/O and never reads a clock: every operation is given the current instant
// and, where quotas matter, the map of every source's budget (a source without an
// entry has no quota; the map is only read). Nothing is cached: each answer is
// worked out afresh from the stored facts. Questions about an unregistered source
// or a kind it does not serve answer none, false or (isDown) true; updates for an
// unregistered source are ignored. Nothing throws.
struct SchedulePlanner {
    // Kinds due within this long after a kind due now are fetched with it (s).
    static constexpr double batchWindow = 10;
    // In low-power mode the live interval is never shorter than this (s).
    static constexpr double lowPowerFloor = 300;
    // Consecutive failures after which a source counts as down.
    static constexpr int64_t failuresBeforeStandby = 2;
    // A source whose quota holds its next request back longer than this counts as down (s).
    static constexpr double quotaPatience = 600;

    using Budgets = std::map<SourceID, QuotaBudget>;
    // The kinds to fetch now, per source.
    using Fetches = std::map<SourceID, std::set<FetchKind>>;

    RefreshMode mode = standardRefreshMode;
    bool lowPower = false;
    std::map<SourceID, SourceRuntime> sources{};

    SchedulePlanner() = default;
    explicit SchedulePlanner(RefreshMode mode, bool lowPower = false)
        : mode(mode)
        , lowPower(lowPower) {}

    // Adds a source, or replaces the kinds, policy and primary of a registered one
    // while keeping everything it remembers.
    void register_(const SourceID& source, std::set<FetchKind> kinds, PollPolicy policy,
                   std::optional<SourceID> standbyFor);
    // Forgets the source and all it remembers.
    void remove(const SourceID& source);

    // How long after its last fetch `kind` comes due again, before any pulling
    // earlier, daily stretching, back-off or quota; none when it comes due only on
    // request (manual mode) or is not served.
    std::optional<double> interval(FetchKind kind, const SourceID& source, Instant now) const;
    // The live interval spread over the requests `budget` has left today.
    std::optional<double> stretchedLiveInterval(const SourceID& source, Instant now,
                                                const QuotaBudget* budget) const;

    // When `kind` of `source` is due; possibly before `now` (overdue). None when
    // it is not served, waits for a request (manual mode), or the source stands by
    // for a primary that serves the kind.
    std::optional<Instant> due(FetchKind kind, const SourceID& source, Instant now,
                               const Budgets& budgets) const;
    // The same with only this source's budget (null: none).
    std::optional<Instant> due(FetchKind kind, const SourceID& source, Instant now,
                               const QuotaBudget* budget) const;

    // What to fetch now: for each source with a kind due at or before `now`, that
    // kind with those due within batchWindow, trimmed from the reference end to
    // what the quota allows now; nothing for a source in back-off.
    Fetches fetches(Instant now, const Budgets& budgets) const;
    // The earliest due date strictly after `after`; none when there is none.
    std::optional<Instant> nextWake(Instant after, const Budgets& budgets) const;

    // A successful fetch of `kinds` returned items with these facts: each kind's
    // facts are replaced (a kind that returned nothing is left empty), its fetch
    // time set and its request cleared; failures, back-off and error are cleared.
    // A live fetch that sees a known item finish waits for one confirming fetch
    // and asks for the tables.
    void recordSuccess(const SourceID& source, const std::set<FetchKind>& kinds,
                       const std::vector<ItemFacts>& facts, Instant at);
    // A failed fetch: counts it, backs every kind of the source off by
    // Backoff::delay and keeps the error's text (errorText). Facts, fetch times
    // and requests stay.
    void recordFailure(const SourceID& source, const std::exception_ptr& error, Instant at, double jitter);

    // Asks for live data from every live source whose last live fetch is `age` or
    // more before `now`, or that never fetched live.
    void requestLive(double age, Instant now);
    // Asks every source for those of `kinds` it serves.
    void request(const std::set<FetchKind>& kinds);

    // Whether `source` counts as unable to serve `kind`: two failures in a row, one
    // failure before it ever delivered the kind, or a quota that holds it back
    // longer than quotaPatience.
    bool isDown(const SourceID& source, FetchKind kind, Instant now, const Budgets& budgets) const;
    // Whether the source is asked for the kind: always a primary that serves it; a
    // standby while its primary is down.
    bool isCalledOn(const SourceID& source, FetchKind kind, Instant now, const Budgets& budgets) const;
    // Whether the source's stored items of the kind are on show: a healthy
    // primary's always, a standby's while its primary is down, and a down
    // primary's until one of its standbys has fetched the kind more recently.
    bool isShown(const SourceID& source, FetchKind kind, Instant now, const Budgets& budgets) const;

    // The text kept as a source's last error: a SourceError's description(),
    // "cancelled" for a cancellation, otherwise the exception's type name.
    static std::string errorText(const std::exception_ptr& error);

    bool operator==(const SchedulePlanner&) const = default;

private:
    // The scheduled starts among all facts of a source, in no particular order.
    static std::vector<Instant> scheduled(const SourceRuntime& runtime);
    const SourceRuntime* find(const SourceID& source) const;
};

} // namespace corvane
