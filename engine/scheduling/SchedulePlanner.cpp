/*
 * Derives polling decisions from per-source state that the record and request methods update and
 * the const methods read. interval() gives the basic pace; due() adds requests, daily stretching,
 * early pulls, back-off and quota; fetches() and nextWake() both ask due(), so what to fetch and
 * when to wake follow the same rules. After a fetch the caller reports the outcome: success
 * replaces the facts that later answers rest on, failure blocks the source for a while. isDown()
 * links primaries to standbys and decides within due() whether a standby is asked at all.
 */
#include "engine/scheduling/SchedulePlanner.h"

#include "engine/async/Async.h"
#include "engine/http/SourceError.h"
#include "engine/scheduling/Backoff.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <typeinfo>

namespace corvane {

namespace {

// The pointer refers into `budgets` and must not outlive that entry; null means the source has no
// quota.
const QuotaBudget* budgetOf(const SchedulePlanner::Budgets& budgets, const SourceID& source) {
    const auto it = budgets.find(source);
    return it != budgets.end() ? &it->second : nullptr;
}

std::optional<Instant> lastFetchOf(const SourceRuntime& runtime, FetchKind kind) {
    const auto it = runtime.lastFetch.find(kind);
    if (it == runtime.lastFetch.end())
        return std::nullopt;
    return it->second;
}

std::string demangled(const char* name) {
    int status = 0;
    // The demangler returns a malloc'd buffer, so it is released with free. If demangling fails,
    // the raw name is returned.
    std::unique_ptr<char, void (*)(void*)> readable(abi::__cxa_demangle(name, nullptr, nullptr, &status),
                                                    std::free);
    return status == 0 && readable ? std::string(readable.get()) : std::string(name);
}

} // namespace

const SourceRuntime* SchedulePlanner::find(const SourceID& source) const {
    const auto it = sources.find(source);
    return it != sources.end() ? &it->second : nullptr;
}

// Looks through the facts of every kind, so a start learnt from an upcoming fetch also steers live
// polling.
std::vector<Instant> SchedulePlanner::scheduled(const SourceRuntime& runtime) {
    std::vector<Instant> starts;
    for (const auto& [kind, facts] : runtime.items)
        for (const auto& fact : facts)
            if (const auto* s = fact.activity.as<Activity::Scheduled>())
                starts.push_back(s->start);
    return starts;
}

void SchedulePlanner::register_(const SourceID& source, std::set<FetchKind> kinds, PollPolicy policy,
                                std::optional<SourceID> standbyFor) {
    // An existing entry is reused, so fetch times, failures and facts survive a change of
    // settings. Facts of a kind no longer served stay as well and still feed scheduled().
    SourceRuntime& runtime = sources.try_emplace(source).first->second;
    runtime.kinds = std::move(kinds);
    runtime.policy = std::move(policy);
    runtime.standbyFor = std::move(standbyFor);
}

void SchedulePlanner::remove(const SourceID& source) {
    sources.erase(source);
}

std::optional<double> SchedulePlanner::interval(FetchKind kind, const SourceID& source, Instant now) const {
    const SourceRuntime* runtime = find(source);
    if (!runtime || !runtime->kinds.contains(kind))
        return std::nullopt;
    const PollPolicy& policy = runtime->policy;
    // Comes before the mode check, so a constant policy keeps its pace for every served kind even
    // in a mode that has no interval.
    if (policy.constantInterval)
        return *policy.constantInterval;
    const std::optional<double> m = refreshInterval(mode);
    if (!m)
        return std::nullopt;

    switch (kind) {
    case FetchKind::live: {
        std::optional<double> shortest;
        auto consider = [&shortest](double candidate) {
            if (!shortest || candidate < *shortest)
                shortest = candidate;
        };
        // With a mode pace of 60 s, an AtLeast of 120 proposes 120 and a Fixed of 30 proposes 30;
        // the shortest wins, so 30. Any other rule proposes nothing, which leaves the idle
        // interval if no item or start asks for more.
        if (const auto live = runtime->items.find(FetchKind::live); live != runtime->items.end()) {
            for (const auto& fact : live->second) {
                if (fact.rule.is<CadenceRule::Mode>())
                    consider(*m);
                else if (const auto* atLeast = fact.rule.as<CadenceRule::AtLeast>())
                    consider(std::max(atLeast->seconds, *m));
                else if (const auto* fixed = fact.rule.as<CadenceRule::Fixed>())
                    consider(fixed->seconds);
            }
        }
        // An event that should have begun by now is polled at the mode's pace, so
        // its start is seen even before the source reports it live.
        const auto starts = scheduled(*runtime);
        if (std::any_of(starts.begin(), starts.end(), [now](Instant start) { return start <= now; }))
            consider(*m);
        // Idle is a ceiling, so item rules can only quicken the pace. The low-power floor comes
        // after it and can lift even a short idle interval; the 30 s of the example above becomes
        // 300 s.
        double result = shortest ? std::min(*shortest, policy.idle) : policy.idle;
        if (lowPower && result < lowPowerFloor)
            result = lowPowerFloor;
        return result;
    }
    case FetchKind::upcoming: {
        const auto starts = scheduled(*runtime);
        const bool startingSoon = std::any_of(starts.begin(), starts.end(), [&](Instant start) {
            return start > now && start <= now + policy.startingSoonWindow;
        });
        return startingSoon ? policy.startingSoon : policy.scheduledLater;
    }
    case FetchKind::reference:
        return policy.reference;
    }
    return std::nullopt;
}

std::optional<double> SchedulePlanner::stretchedLiveInterval(const SourceID& source, Instant now,
                                                             const QuotaBudget* budget) const {
    const std::optional<double> live = interval(FetchKind::live, source, now);
    if (!live || !budget)
        return live;
    return budget->stretchedInterval(*live, 1, now);
}

std::optional<Instant> SchedulePlanner::due(FetchKind kind, const SourceID& source, Instant now,
                                            const Budgets& budgets) const {
    const SourceRuntime* runtime = find(source);
    if (!runtime || !runtime->kinds.contains(kind))
        return std::nullopt;
    // Stops here even for a requested kind; the request stays stored and takes effect once the
    // primary is down.
    if (runtime->standbyFor && !isDown(*runtime->standbyFor, kind, now, budgets))
        return std::nullopt;

    const QuotaBudget* budget = budgetOf(budgets, source);
    const std::optional<Instant> last = lastFetchOf(*runtime, kind);
    Instant candidate = now;
    // A kind that was never fetched or is explicitly requested is due at once, which lets a
    // request work in a mode without an interval.
    if (last && !runtime->requested.contains(kind)) {
        std::optional<double> step = interval(kind, source, now);
        if (!step)
            return std::nullopt;
        if (kind == FetchKind::live && budget)
            step = budget->stretchedInterval(*step, 1, now);
        candidate = *last + *step;

        // Pulled earlier by what the facts say is coming; never by the stretching.
        const PollPolicy& policy = runtime->policy;
        if (!policy.constantInterval) {
            const auto starts = scheduled(*runtime);
            // An edge counts only if no fetch has happened since it. With the last fetch at 100 s
            // and the next due at 1000 s, a start at 400 s pulls the fetch to 400 s; once that
            // fetch succeeds, the same start is no longer after the last one and cannot pull
            // again.
            auto pullTo = [&](Instant edge) {
                if (edge > *last && edge < candidate)
                    candidate = edge;
            };
            if (kind == FetchKind::live) {
                for (Instant start : starts)
                    pullTo(start);
                if (!runtime->awaitingConfirmation.empty())
                    candidate = std::min(candidate, *last + policy.confirmDelay);
            } else if (kind == FetchKind::upcoming) {
                const bool servesLive = runtime->kinds.contains(FetchKind::live);
                for (Instant start : starts) {
                    pullTo(start - policy.startingSoonWindow);
                    // Without a live kind, the upcoming fetch is what sees the start.
                    if (!servesLive)
                        pullTo(start);
                }
            }
        }
    }

    // Applied after the pulls and requests, so neither can break through a back-off or a quota.
    if (runtime->blockedUntil)
        candidate = std::max(candidate, *runtime->blockedUntil);
    if (budget)
        candidate = std::max(candidate, budget->earliestAllowed(1, now));
    return candidate;
}

std::optional<Instant> SchedulePlanner::due(FetchKind kind, const SourceID& source, Instant now,
                                            const QuotaBudget* budget) const {
    // The map holds this source alone, so for a standby the primary's quota plays no part in
    // deciding whether the primary is down.
    Budgets only;
    if (budget)
        only.emplace(source, *budget);
    return due(kind, source, now, only);
}

SchedulePlanner::Fetches SchedulePlanner::fetches(Instant now, const Budgets& budgets) const {
    Fetches result;
    for (const auto& [source, runtime] : sources) {
        std::vector<std::pair<FetchKind, Instant>> kept;
        for (FetchKind kind : allFetchKinds)
            if (const auto date = due(kind, source, now, budgets))
                kept.emplace_back(kind, *date);
        if (std::none_of(kept.begin(), kept.end(), [now](const auto& entry) { return entry.second <= now; }))
            continue;

        std::vector<FetchKind> batch;
        // With live due now, upcoming in 8 s and reference in 40 s, the batch is live and
        // upcoming.
        for (const auto& [kind, date] : kept)
            if (date <= now + batchWindow)
                batch.push_back(kind);
        if (const QuotaBudget* budget = budgetOf(budgets, source)) {
            // Each kind is counted as one request, so the batch size is the cost to test. Kinds
            // are dropped from the end of the allFetchKinds order and stay due for a later call.
            while (!batch.empty() && budget->earliestAllowed(static_cast<int64_t>(batch.size()), now) > now)
                batch.pop_back();
        }
        if (!batch.empty() && (!runtime.blockedUntil || *runtime.blockedUntil <= now))
            result.emplace(source, std::set<FetchKind>(batch.begin(), batch.end()));
    }
    return result;
}

std::optional<Instant> SchedulePlanner::nextWake(Instant after, const Budgets& budgets) const {
    std::optional<Instant> earliest;
    for (const auto& [source, runtime] : sources) {
        for (FetchKind kind : allFetchKinds) {
            const auto date = due(kind, source, after, budgets);
            // Dates at or before `after` are left out, since they are work for fetches() rather
            // than a reason to wake later.
            if (date && *date > after && (!earliest || *date < *earliest))
                earliest = date;
        }
    }
    return earliest;
}

void SchedulePlanner::recordSuccess(const SourceID& source, const std::set<FetchKind>& kinds,
                                    const std::vector<ItemFacts>& facts, Instant at) {
    const auto found = sources.find(source);
    if (found == sources.end())
        return;
    SourceRuntime& runtime = found->second;

    // Reads the stored facts at the moment of the call: it runs once before they are replaced and
    // once after, and the difference shows what finished with this fetch.
    auto finishedLiveIDs = [&runtime] {
        std::set<std::string> ids;
        if (const auto live = runtime.items.find(FetchKind::live); live != runtime.items.end())
            for (const auto& fact : live->second)
                if (fact.activity.is<Activity::Finished>())
                    ids.insert(fact.id);
        return ids;
    };
    // Gathered over every kind, because an item may move from upcoming to live between fetches,
    // and before the facts are replaced below.
    std::set<std::string> oldIDs;
    for (const auto& [kind, held] : runtime.items)
        for (const auto& fact : held)
            oldIDs.insert(fact.id);
    const std::set<std::string> finishedBefore = finishedLiveIDs();

    std::map<FetchKind, std::vector<ItemFacts>> filed;
    for (const auto& fact : facts)
        filed[fetchKindFiling(fact.activity, kinds)].push_back(fact);
    // Runs over the kinds fetched rather than the groups found, so a kind that returned nothing is
    // emptied instead of keeping its old items.
    for (FetchKind kind : kinds) {
        auto group = filed.find(kind);
        runtime.items[kind] = group != filed.end() ? std::move(group->second) : std::vector<ItemFacts>{};
        runtime.lastFetch[kind] = at;
        runtime.requested.erase(kind);
    }

    if (kinds.contains(FetchKind::live)) {
        // Items the source already knew that finished with this fetch; one first
        // seen finished earns nothing.
        std::set<std::string> newlyFinished;
        for (const auto& id : finishedLiveIDs())
            if (!finishedBefore.contains(id) && oldIDs.contains(id))
                newlyFinished.insert(id);

        // Only items whose present rule is Once can wait for confirmation. interval() gets no pace
        // from such a rule, so due() relies on awaitingConfirmation to bring the next live fetch
        // forward.
        std::set<std::string> onceIDs;
        for (const auto& fact : runtime.items[FetchKind::live])
            if (fact.rule.is<CadenceRule::Once>())
                onceIDs.insert(fact.id);

        // An item waits from the fetch that first sees it finished until the next
        // live fetch that still sees it finished.
        std::set<std::string> waiting;
        for (const auto& id : runtime.awaitingConfirmation)
            if (!finishedBefore.contains(id))
                waiting.insert(id);
        waiting.insert(newlyFinished.begin(), newlyFinished.end());
        std::set<std::string> awaiting;
        for (const auto& id : waiting)
            if (onceIDs.contains(id))
                awaiting.insert(id);
        runtime.awaitingConfirmation = std::move(awaiting);

        // A finished event moves the tables: refresh them now.
        if (!newlyFinished.empty() && runtime.kinds.contains(FetchKind::reference) &&
            !kinds.contains(FetchKind::reference))
            runtime.requested.insert(FetchKind::reference);
    }

    runtime.failures = 0;
    runtime.blockedUntil.reset();
    runtime.lastError.reset();
}

void SchedulePlanner::recordFailure(const SourceID& source, const std::exception_ptr& error, Instant at,
                                    double jitter) {
    const auto found = sources.find(source);
    if (found == sources.end())
        return;
    SourceRuntime& runtime = found->second;
    // Counted first, so the delay for a first failure is worked out with 1. The second in a row
    // reaches failuresBeforeStandby and lets standbys take over.
    runtime.failures += 1;
    runtime.blockedUntil = at + Backoff::delay(error, runtime.failures, jitter);
    runtime.lastError = errorText(error);
}

void SchedulePlanner::requestLive(double age, Instant now) {
    for (auto& [source, runtime] : sources) {
        if (!runtime.kinds.contains(FetchKind::live))
            continue;
        const std::optional<Instant> last = lastFetchOf(runtime, FetchKind::live);
        // The request stays until a live fetch succeeds, so a failed attempt does not lose it.
        if (!last || now - *last >= age)
            runtime.requested.insert(FetchKind::live);
    }
}

void SchedulePlanner::request(const std::set<FetchKind>& kinds) {
    for (auto& [source, runtime] : sources)
        for (FetchKind kind : kinds)
            if (runtime.kinds.contains(kind))
                runtime.requested.insert(kind);
}

bool SchedulePlanner::isDown(const SourceID& source, FetchKind kind, Instant now,
                             const Budgets& budgets) const {
    const SourceRuntime* runtime = find(source);
    // A primary that is not registered or does not serve the kind counts as down, so a standby can
    // serve the kind without waiting for failures.
    if (!runtime || !runtime->kinds.contains(kind) || runtime->failures >= failuresBeforeStandby)
        return true;
    if (runtime->failures == 1 && !runtime->lastFetch.contains(kind))
        return true;
    // A day's limit used up three hours before midnight holds the source for 10800 s, so it counts
    // as down; a minute window that is merely full holds it for at most 60 s, so it does not.
    if (const QuotaBudget* budget = budgetOf(budgets, source))
        return budget->earliestAllowed(1, now) > now + quotaPatience;
    return false;
}

bool SchedulePlanner::isCalledOn(const SourceID& source, FetchKind kind, Instant now,
                                 const Budgets& budgets) const {
    const SourceRuntime* runtime = find(source);
    if (!runtime || !runtime->kinds.contains(kind))
        return false;
    if (!runtime->standbyFor)
        return true;
    return isDown(*runtime->standbyFor, kind, now, budgets);
}

bool SchedulePlanner::isShown(const SourceID& source, FetchKind kind, Instant now,
                              const Budgets& budgets) const {
    const SourceRuntime* runtime = find(source);
    if (!runtime)
        return false;
    if (runtime->standbyFor)
        return isDown(*runtime->standbyFor, kind, now, budgets);
    if (!isDown(source, kind, now, budgets))
        return true;
    // A primary that is down keeps its last items on show until a standby has
    // delivered fresher ones.
    const Instant own = lastFetchOf(*runtime, kind).value_or(Instant::distantPast());
    // A primary that never fetched the kind compares as the distant past, so a standby's first
    // delivery replaces it; equal times leave the primary on show.
    for (const auto& [other, standby] : sources) {
        if (standby.standbyFor != source || !standby.kinds.contains(kind))
            continue;
        if (lastFetchOf(standby, kind).value_or(Instant::distantPast()) > own)
            return false;
    }
    return true;
}

std::string SchedulePlanner::errorText(const std::exception_ptr& error) {
    // Rethrowing a null exception_ptr is undefined behaviour, so that case is answered first.
    if (!error)
        return "unknown error";
    try {
        // Rethrowing is how the type behind an exception_ptr is reached. Handlers are tried in
        // order, so the specific types come before std::exception.
        std::rethrow_exception(error);
    } catch (const SourceError& e) {
        return e.description();
    } catch (const CancellationError&) {
        return "cancelled";
    } catch (const std::exception& e) {
        // The type names the error without repeating a message that may quote a
        // request.
        return demangled(typeid(e).name());
    } catch (...) {
        return "unknown error";
    }
}

} // namespace corvane
