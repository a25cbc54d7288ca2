/*
 * Turns what the planner finds due into concurrent fetches and hands the results on as snapshots.
 * Commands post to one strand, where they share the planner, budgets, store and detector with the
 * passes without locks. A pass asks the planner for due kinds; fetch() charges the budgets,
 * gather() runs one child per source and collects the outcomes back on the strand, and fetch()
 * then feeds the store, planner and detector before emitSnapshot() calls the handler. Commands can
 * run while a pass awaits, so the pause and cancel flags are tested again after a fetch.
 */
#include "engine/scheduling/Scheduler.h"

#include "engine/async/Waiter.h"
#include "engine/base/Log.h"
#include "engine/scheduling/ItemFacts.h"

#include <asio/bind_cancellation_slot.hpp>
#include <asio/bind_executor.hpp>
#include <asio/cancellation_signal.hpp>
#include <asio/post.hpp>

#include <cmath>
#include <cstdint>
#include <random>
#include <stdexcept>

namespace corvane {

// The running loop's flags. Touched only on the scheduler's strand.
struct Scheduler::LoopControl {
    // Goes from false to true once and never back: start() after stop() makes a new LoopControl,
    // so an old loop still finishing its pass cannot be revived.
    bool cancelled = false;
    // The fetches of the pass under way, so that stop() can cancel them.
    std::weak_ptr<Gather> inFlight;
};

// One source's fetch result.
struct Scheduler::Outcome {
    SourceID source;
    // The kinds asked for, not those found among the items: a kind that came back empty still
    // reaches the store and the planner.
    std::set<FetchKind> kinds;
    std::vector<LiveItemPtr> items;
    std::exception_ptr error; // set when the fetch failed
};

// The concurrent fetches of one call of fetch(). Touched only on the scheduler's
// strand: the children report there, and the awaiting pass runs there.
struct Scheduler::Gather {
    struct Child {
        Executor executor;
        // Shared, since the emit posted by cancelChildren() may run after the Gather is gone and
        // needs the signal alive.
        std::shared_ptr<asio::cancellation_signal> cancel;
    };

    std::vector<Child> children;
    std::vector<Outcome> outcomes; // in the order the fetches ended
    // Children that have not reported yet. It holds the full count before the first child is
    // spawned, and the child that brings it to zero resumes the waiter.
    size_t remaining = 0;
    Waiter<> waiter;

    void cancelChildren() {
        // A child's cancellation is emitted from its own executor, as asio wants.
        for (const auto& child : children)
            asio::post(child.executor,
                       [cancel = child.cancel] { cancel->emit(asio::cancellation_type::terminal); });
    }
};

Scheduler::Handle Scheduler::create(Options options) {
    if (!options.jitter)
        options.jitter = defaultJitter();
    // The constructor is public for make_shared, but the private tag keeps other code from calling
    // it. The object must live in a shared_ptr, because post() and pass() use shared_from_this().
    return Handle(std::make_shared<Scheduler>(PrivateTag{}, std::move(options)));
}

Scheduler::Jitter Scheduler::defaultJitter() {
    // Shared, because a std::function may be copied: all copies then draw from one sequence
    // instead of repeating each other's numbers.
    auto engine = std::make_shared<std::mt19937_64>(std::random_device{}());
    return [engine] {
        // An integer draw over 0...2^53 divided by 2^53 reaches both ends.
        constexpr uint64_t steps = uint64_t(1) << 53;
        std::uniform_int_distribution<uint64_t> draw(0, steps);
        // A double holds every integer up to 2^53 exactly, so neither conversion rounds: a draw of
        // 0 gives 0.0 and a draw of 2^53 gives 1.0.
        return static_cast<double>(draw(*engine)) / static_cast<double>(steps);
    };
}

Scheduler::Scheduler(PrivateTag, Options options)
    : m_planner(options.mode, false)
    , m_clock(std::move(options.clock))
    , m_calendar(std::move(options.calendar))
    , m_usageStore(std::move(options.usageStore))
    , m_jitter(std::move(options.jitter))
    , m_recomposeEvery(options.recomposeEvery) {
    if (!m_clock)
        throw std::invalid_argument("Scheduler needs a clock");
    // Zero or less would re-emit in a tight loop.
    if (m_recomposeEvery && !(*m_recomposeEvery > 0 && std::isfinite(*m_recomposeEvery)))
        throw std::invalid_argument("Scheduler's re-emit period must be a positive number of seconds");

    const std::map<std::string, DailyUsage> saved =
        m_usageStore ? m_usageStore->load() : std::map<std::string, DailyUsage>{};
    // One instant for all budgets, so that sources created together are judged against the same
    // moment.
    const Instant now = m_clock->now();
    for (auto& source : options.sources) {
        if (!source)
            throw std::invalid_argument("Scheduler was given a null source");
        // A copy, since the source itself is moved into m_sources at the end of the turn and the
        // id is needed before and during that.
        const SourceID id = source->id();
        if (m_sources.contains(id))
            throw std::invalid_argument("Scheduler was given the source \"" + id.rawValue + "\" twice");
        m_order.push_back(id);
        m_planner.register_(id, source->kinds(), source->pollPolicy(), source->standbyFor());
        const auto savedUsage = saved.find(id.rawValue);
        m_budgets.emplace(
            id,
            QuotaBudget(source->rateLimit(), m_calendar,
                        savedUsage != saved.end() ? std::optional(savedUsage->second) : std::nullopt, now));
        m_sources.emplace(id, std::move(source));
    }
}

Scheduler::~Scheduler() = default;

void Scheduler::Handle::reset() {
    // Moving the pointer out leaves the handle empty, so a second reset(), or the destructor after
    // it, does nothing. The posted commands hold references of their own and keep the scheduler
    // alive until both have run.
    if (auto scheduler = std::move(m_scheduler)) {
        // The handler goes first, so that not even the snapshot of a pass that the
        // stop cuts short reaches an owner that has let go.
        scheduler->setHandler(nullptr);
        scheduler->stop();
    }
}

template <class Command>
void Scheduler::post(Command command) {
    // Mutable, so that a command can move its captured values into the scheduler instead of
    // copying them.
    asio::post(m_strand,
               [self = shared_from_this(), command = std::move(command)]() mutable { command(*self); });
}

void Scheduler::setHandler(SnapshotHandler handler) {
    post([handler = std::move(handler)](Scheduler& self) mutable { self.m_handler = std::move(handler); });
}

void Scheduler::start() {
    post([](Scheduler& self) { self.startOnStrand(); });
}

void Scheduler::stop() {
    post([](Scheduler& self) { self.stopOnStrand(); });
}

void Scheduler::setMode(RefreshMode mode) {
    post([mode](Scheduler& self) {
        if (self.m_planner.mode == mode)
            return;
        self.m_planner.mode = mode;
        // The loop may be asleep until an instant worked out for the old mode; waking it makes the
        // next pass plan anew.
        self.m_signal.poke();
    });
}

void Scheduler::setLowPower(bool lowPower) {
    post([lowPower](Scheduler& self) {
        if (self.m_planner.lowPower == lowPower)
            return;
        self.m_planner.lowPower = lowPower;
        self.m_signal.poke();
    });
}

void Scheduler::setMutedChanges(std::set<ChangeKind> muted) {
    post([muted = std::move(muted)](Scheduler& self) mutable { self.m_mutedChanges = std::move(muted); });
}

void Scheduler::setPaused(bool paused) {
    post([paused](Scheduler& self) { self.setPausedOnStrand(paused); });
}

void Scheduler::report() {
    post([](Scheduler& self) { self.emitSnapshot({}, {}, {}); });
}

void Scheduler::refreshNow() {
    post([](Scheduler& self) {
        // The wish is only noted in the planner here. The fetching is left to the next pass, which
        // the poke brings on.
        self.m_planner.request({allFetchKinds.begin(), allFetchKinds.end()});
        self.m_signal.poke();
    });
}

Task<std::optional<Instant>> Scheduler::step() {
    // The null control marks a pass outside the loop: stop() neither cancels its fetches nor holds
    // back its standby round.
    auto passing = pass(nullptr);
    return onStrand(m_strand, std::move(passing));
}

Task<int64_t> Scheduler::passes() {
    return onStrand(m_strand, passesOf(shared_from_this()));
}

// Static, with the scheduler as a parameter by value, so that the coroutine's frame keeps it alive
// until the count is read.
Task<int64_t> Scheduler::passesOf(std::shared_ptr<Scheduler> self) {
    co_return self->m_passes;
}

void Scheduler::startOnStrand() {
    if (m_loop)
        return;
    m_loop = std::make_shared<LoopControl>();
    asio::co_spawn(m_strand, runLoop(weak_from_this(), m_loop), asio::detached);
}

void Scheduler::stopOnStrand() {
    // Cleared here rather than when the loop ends, so a second stop() returns early and a start()
    // right after this one need not wait for the old loop to wind down.
    const auto control = std::exchange(m_loop, nullptr);
    if (!control)
        return;
    control->cancelled = true;
    if (const auto inFlight = control->inFlight.lock())
        inFlight->cancelChildren();
    // Ends the wait; when the loop is mid-pass this stays pending and is harmless.
    m_signal.poke();
}

void Scheduler::setPausedOnStrand(bool paused) {
    if (paused == m_isPaused)
        return;
    m_isPaused = paused;
    const Instant now = m_clock->now();
    if (paused) {
        m_pausedAt = now;
    } else {
        // Paused at 100 s and resumed at 104 s, the gap of 4 s is under minimumPause and nothing
        // is requested; resumed at 105 s, it is exactly 5 s and live data is requested.
        if (m_pausedAt && now - *m_pausedAt >= minimumPause)
            m_planner.requestLive(resumeGap, now);
        m_pausedAt.reset();
    }
    // Comes after m_isPaused has changed, so that the snapshot carries the new state.
    emitSnapshot({}, {}, {});
    m_signal.poke();
}

Task<void> Scheduler::runLoop(std::weak_ptr<Scheduler> weak, std::shared_ptr<LoopControl> control) {
    // Runs on the scheduler's strand. The scheduler is held only inside the body,
    // for one pass and the wait after it.
    while (!control->cancelled) {
        // A fresh strong reference on each turn, dropped at the end of the body. If the owner has
        // let go by then, it may be the last one, and the next lock() finds nothing.
        const std::shared_ptr<Scheduler> self = weak.lock();
        if (!self)
            break;
        auto passing = self->pass(control);
        const std::optional<Instant> next = co_await std::move(passing);
        // stop() may have run while the pass awaited a fetch; the loop then ends without going to
        // sleep first.
        if (control->cancelled)
            break;
        auto idling = self->idle(next);
        co_await std::move(idling);
    }
}

Task<std::optional<Instant>> Scheduler::pass(std::shared_ptr<LoopControl> control) {
    // Keeps the scheduler alive when the pass was started by step().
    const auto self = shared_from_this();
    ++m_passes;
    // No wake instant is given while paused, so the loop sleeps until a command pokes it instead
    // of testing the flag over and over.
    if (m_isPaused)
        co_return std::nullopt;

    const Instant now = m_clock->now();
    const SchedulePlanner::Fetches due = m_planner.fetches(now, m_budgets);
    if (!due.empty()) {
        auto fetching = fetch(due, now, control);
        co_await std::move(fetching);

        // Standby sources whose primary failed in this fetch join in at once.
        const Instant now2 = m_clock->now();
        SchedulePlanner::Fetches again = m_planner.fetches(now2, m_budgets);
        // Ordinary sources that fell due again meanwhile are dropped from this second round. The
        // check at the end of the pass finds them still due and returns `end`, so the next pass
        // takes them.
        std::erase_if(again, [this](const auto& entry) {
            const auto runtime = m_planner.sources.find(entry.first);
            return runtime == m_planner.sources.end() || !runtime->second.standbyFor;
        });
        // A stopped loop starts no new requests: they would only be cancelled.
        const bool stopped = control && control->cancelled;
        // A pause that arrived during the first round also holds back the second.
        if (!again.empty() && !m_isPaused && !stopped) {
            auto standby = fetch(std::move(again), now2, control);
            co_await std::move(standby);
        }
    } else if (m_recomposeEvery && m_lastReport && now - *m_lastReport >= *m_recomposeEvery) {
        // Nothing was fetched, so there are no changes or pulses to tell, but the items, marks and
        // statuses are worked out again for the present instant.
        emitSnapshot({}, {}, {});
    }

    if (m_isPaused)
        co_return std::nullopt;
    const Instant end = m_clock->now();
    // What fell due while this pass fetched lies in the past for nextWake: the
    // next pass, at once, fetches it.
    if (!m_planner.fetches(end, m_budgets).empty())
        co_return end;
    const std::optional<Instant> wake = m_planner.nextWake(end, m_budgets);
    if (!m_recomposeEvery)
        co_return wake;
    // With the last snapshot at 100 s and a period of 60 s this gives 160 s: a wake at 130 s comes
    // first, one at 200 s does not. Before any snapshot the period counts from the end of this
    // pass.
    const Instant recompose = m_lastReport.value_or(end) + *m_recomposeEvery;
    if (!wake)
        co_return recompose;
    co_return std::min(recompose, *wake);
}

Task<void> Scheduler::idle(std::optional<Instant> until) {
    // The clock and the signal belong to the scheduler, which the loop holds
    // through the wait.
    auto waiting = m_signal.wait(*m_clock, until);
    co_await std::move(waiting);
}

Task<void> Scheduler::fetch(SchedulePlanner::Fetches due, Instant now, std::shared_ptr<LoopControl> control) {
    std::vector<std::pair<LiveSourcePtr, std::set<FetchKind>>> jobs;
    // Walks m_order rather than `due`, so that the jobs start in the order the sources were given.
    for (const auto& id : m_order) {
        const auto kinds = due.find(id);
        const auto source = m_sources.find(id);
        if (kinds == due.end() || source == m_sources.end())
            continue;
        // The kinds are copied, because `due` is still needed whole for the snapshot at the end.
        jobs.emplace_back(source->second, kinds->second);
        // Charged before the request, whatever its outcome.
        if (const auto budget = m_budgets.find(id); budget != m_budgets.end())
            budget->second.record(source->second->cost(FetchPlan::covering(kinds->second)), now);
    }
    // Before the requests go out, so that the charge has been handed to the usage store even if
    // the process ends during the fetch.
    saveUsage();

    auto gathering = gather(std::move(jobs), std::move(control));
    std::vector<Outcome> outcomes = co_await std::move(gathering);

    // Taken after the wait: stored items, successes and failures are stamped with the end of the
    // fetches, while the budgets were charged at their start.
    const Instant done = m_clock->now();
    for (auto& outcome : outcomes) {
        const auto runtime = m_planner.sources.find(outcome.source);
        if (runtime == m_planner.sources.end())
            continue;
        // A failure leaves the store untouched, so the source's earlier items stay there. Each
        // failure draws its own jitter, so sources that fail together need not retry together.
        if (outcome.error) {
            m_planner.recordFailure(outcome.source, outcome.error, done, m_jitter());
            continue;
        }
        m_store.replace(outcome.source, outcome.kinds, outcome.items, done);
        std::vector<ItemFacts> facts;
        facts.reserve(outcome.items.size());
        for (const auto& item : outcome.items)
            facts.emplace_back(*item, runtime->second.policy);
        m_planner.recordSuccess(outcome.source, outcome.kinds, facts, done);
    }

    // Waits until every outcome is recorded, since isShown() reads the planner: a list made inside
    // the loop would be judged on a half-updated state.
    const std::vector<LiveItemPtr> shown = shownItems(done);
    ChangeDetector::Result found = m_detector.ingest(shown, done, m_mutedChanges);
    // `due` says what was asked for, so the snapshot's `fetched` also names kinds whose fetch
    // failed.
    emitSnapshot(std::move(found.changes), std::move(found.pulses), std::move(due));
}

// Static and with its source by value, so that the coroutine's frame holds the source until the
// fetch has ended.
Task<std::vector<LiveItemPtr>> Scheduler::fetchOne(LiveSourcePtr source, FetchPlan plan) {
    auto fetching = source->fetch(plan);
    std::vector<LiveItemPtr> items = co_await std::move(fetching);
    // The store holds no null items.
    std::erase(items, nullptr);
    co_return items;
}

// Starts every job at once and suspends until the last has reported. A failing child does not
// disturb the others: its exception travels in its Outcome, so the result holds one Outcome per
// job.
Task<std::vector<Scheduler::Outcome>>
Scheduler::gather(std::vector<std::pair<LiveSourcePtr, std::set<FetchKind>>> jobs,
                  std::shared_ptr<LoopControl> control) {
    auto state = std::make_shared<Gather>();
    state->remaining = jobs.size();
    for (auto& [source, kinds] : jobs) {
        Gather::Child child{makeStrand(), std::make_shared<asio::cancellation_signal>()};
        state->children.push_back(child);
        // Runs on m_strand through the bind_executor below, so children on different strands can
        // change the shared state without a lock. Its hold on `state` keeps the Gather alive until
        // that child has reported.
        auto report = [state, id = source->id(), kinds = kinds](std::exception_ptr error,
                                                                std::vector<LiveItemPtr> items) mutable {
            state->outcomes.push_back(Outcome{std::move(id), std::move(kinds), std::move(items), error});
            if (--state->remaining == 0)
                state->waiter.resume();
        };
        // Through onStrand, a cancelled fetch fails with CancellationError however
        // the source ended it.
        auto fetching = onStrand(child.executor, fetchOne(source, FetchPlan::covering(kinds)));
        asio::co_spawn(child.executor, std::move(fetching),
                       asio::bind_cancellation_slot(child.cancel->slot(),
                                                    asio::bind_executor(m_strand, std::move(report))));
    }
    // With no jobs, no child would ever resume the waiter and the wait below would not end.
    if (state->remaining == 0)
        co_return std::vector<Outcome>{};

    if (control) {
        control->inFlight = state;
        // Covers a stop() that ran before inFlight was set and so found nothing to cancel.
        if (control->cancelled)
            state->cancelChildren();
    }
    // The count is tested again because the last child may have reported before the waiter was
    // stored; no later report would then resume it.
    auto publish = [state](Waiter<> waiter) {
        if (state->remaining == 0)
            waiter.resume();
        else
            state->waiter = std::move(waiter);
    };
    // Every fetch is waited for; a stop cancels them through the loop's control.
    auto ignoreCancel = [] {
    };
    auto suspension = suspendOn(std::move(publish), std::move(ignoreCancel));
    co_await std::move(suspension);
    co_return std::move(state->outcomes);
}

void Scheduler::saveUsage() {
    if (!m_usageStore)
        return;
    // Only budgets with a daily limit are written, and when no source has one the store is not
    // called.
    std::map<std::string, DailyUsage> kept;
    for (const auto& [id, budget] : m_budgets)
        if (budget.limits().perDay)
            kept.emplace(id.rawValue, budget.usage());
    if (!kept.empty())
        m_usageStore->save(kept);
}

std::vector<LiveItemPtr> Scheduler::shownItems(Instant at) const {
    return m_store.items(m_order, [this, at](const SourceID& source, FetchKind kind) {
        return m_planner.isShown(source, kind, at, m_budgets);
    });
}

void Scheduler::emitSnapshot(std::vector<ItemChange> changes, std::vector<ChangeDetector::Pulse> pulses,
                             SchedulePlanner::Fetches fetched) {
    const Instant now = m_clock->now();
    // Set even without a handler. Otherwise, with a period of 60 s and a last report left at 100
    // s, each pass after 160 s would give a wake in the past and the loop would spin.
    m_lastReport = now;
    if (!m_handler)
        return;

    FeedSnapshot snapshot;
    snapshot.date = now;
    snapshot.fetched = std::move(fetched);
    snapshot.items = shownItems(now);
    snapshot.changes = std::move(changes);
    snapshot.pulses = std::move(pulses);
    snapshot.lastChange = m_detector.lastChange();
    snapshot.promotedUntil = m_detector.promotedUntil();
    // Needs snapshot.items filled first, as the marks are judged for those items.
    FeedSnapshot::Marks marks = FeedSnapshot::judge(snapshot.items, now, m_planner, m_budgets, m_store);
    snapshot.staleIDs = std::move(marks.staleIDs);
    snapshot.delayedIDs = std::move(marks.delayedIDs);
    for (const auto& id : m_order)
        if (auto status = SourceStatus::of(id, now, m_planner, m_budgets))
            snapshot.sources.emplace(id, std::move(*status));
    snapshot.isPaused = m_isPaused;

    try {
        // A setHandler() called from inside the handler only posts, so m_handler is not replaced
        // while it runs.
        m_handler(std::move(snapshot));
    } catch (...) {
        // The loop must outlive a faulty handler.
        Log::feed().error("Snapshot handler failed: " + SchedulePlanner::errorText(std::current_exception()));
    }
}

} // namespace corvane
