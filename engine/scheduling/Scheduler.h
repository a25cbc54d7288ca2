#pragma once

#include "engine/async/Async.h"
#include "engine/async/TickerClock.h"
#include "engine/async/WakeSignal.h"
#include "engine/base/Calendar.h"
#include "engine/base/Identifier.h"
#include "engine/base/Instant.h"
#include "engine/items/ChangeDetector.h"
#include "engine/scheduling/EventStore.h"
#include "engine/scheduling/FeedSnapshot.h"
#include "engine/scheduling/SchedulePlanner.h"
#include "engine/scheduling/UsageStore.h"
#include "engine/source/LiveSource.h"
#include "engine/source/RefreshMode.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <vector>

namespace corvane {

// Polls one fixed set of sources for one feed configuration. A loop runs one pass
// at a time: it fetches every source and kind the planner finds due, concurrently,
// stores what came back, records successes and failures, finds changes and pulses
// and hands a FeedSnapshot to the handler; then it sleeps until the next due
// instant or until a command wakes it. A pass with nothing due re-emits a snapshot
// once `recomposeEvery` has passed since the last one, so ages stay current.
//
// Threads. The scheduler is an actor on its own strand of the shared pool; all of
// its state is touched only there. Every command below may be called from any
// thread: it posts to the strand and returns at once, and commands called from
// one thread run in the order they were called. The snapshot handler is called on
// the strand, one snapshot at a time; the scheduler goes on when it returns, so it
// must be quick and must not block on the thread that sends commands (what it
// throws is logged and dropped). Each due source is fetched in a coroutine on a
// strand of its own. The clock, the usage store and the sources are kept alive by
// the scheduler for as long as it needs them; the usage store is loaded by
// create() on the calling thread and saved on the strand.
//
// Ownership. create() hands the owner a Handle, the only owning reference. The
// loop holds the scheduler weakly between passes and strongly during a pass and
// the wait after it. Destroying the handle stops the loop and drops the handler,
// so a released scheduler ends at once (after the pass under way, whose fetches
// are cancelled) and never lives on with its sources and items, and no snapshot
// reaches the owner after the handler call that may be running at that moment.
class Scheduler : public std::enable_shared_from_this<Scheduler> {
public:
    // A pause must last at least this long for resuming to ask for fresh live data (s).
    static constexpr double minimumPause = 5;
    // On such a resume, sources whose last live fetch is this old or older are asked (s).
    static constexpr double resumeGap = 30;

    using SnapshotHandler = std::function<void(FeedSnapshot)>;
    // Draws the random factor (0...1) of each failure's back-off; called on the strand.
    using Jitter = std::function<double()>;

    class Handle;

    // What a scheduler is made of, each part named where it is built:
    // Scheduler::create({.sources = ..., .mode = ..., .clock = ..., .calendar = ...}).
    struct Options {
        // Distinct ids, none null, in the order of fetching, of the items and of the statuses.
        std::vector<LiveSourcePtr> sources = {};
        RefreshMode mode;
        std::shared_ptr<TickerClock> clock;
        // Where a day of request counts begins and ends.
        Calendar calendar;
        // The saved request counts; null: counts start at zero and are never saved.
        std::shared_ptr<UsageStore> usageStore = nullptr;
        // Absent: never re-emit without fetching.
        std::optional<double> recomposeEvery = std::nullopt;
        // Empty: defaultJitter().
        Jitter jitter = {};
    };

    // A scheduler over `options.sources`. Reads the saved request counts from the
    // usage store and the time from the clock, here, on the calling thread. The
    // loop is not started. Throws std::invalid_argument for a null source or
    // clock, a repeated id or a `recomposeEvery` that is not a positive number.
    static Handle create(Options options);

    // A uniform draw from 0 to 1, both included, from a generator seeded by the
    // system's random source.
    static Jitter defaultJitter();

    // Replaces the handler (empty: none); wakes nothing.
    void setHandler(SnapshotHandler handler);
    // Starts the loop unless it runs; its first pass comes at once.
    void start();
    // Cancels the loop and forgets it: the fetches of a pass under way are
    // cancelled (and recorded as failures), the pass still emits its snapshot,
    // nothing new is fetched, and the loop ends. start() may run a new loop.
    void stop();
    // Each of these sets its value and wakes the loop, when it differs.
    void setMode(RefreshMode mode);
    void setLowPower(bool lowPower);
    // Change kinds that must not pulse; wakes nothing, counts from the next fetch.
    void setMutedChanges(std::set<ChangeKind> muted);
    // Pausing stops fetching and re-emitting until resumed. Every change emits a
    // snapshot at once and wakes the loop; resuming after at least minimumPause
    // asks for live data from each source last fetched live resumeGap or more
    // ago, or never. Setting the current state does nothing.
    void setPaused(bool paused);
    // Emits a snapshot now, paused or not.
    void report();
    // Asks every source for every kind it serves and wakes the loop.
    void refreshNow();

    // Runs one pass on the strand and gives the instant the loop would wake next
    // (none: only a command wakes it). The loop calls the same pass; calling it
    // by hand is for driving the scheduler without its loop.
    Task<std::optional<Instant>> step();
    // The number of passes run so far, paused ones included. Awaiting it also
    // waits for every command posted before it from the same thread.
    Task<int64_t> passes();

    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

private:
    struct PrivateTag {};
    struct LoopControl;
    struct Gather;
    struct Outcome;

public:
    Scheduler(PrivateTag, Options options);

private:
    // Runs `command` on the strand with the scheduler kept alive until it has run.
    template <class Command>
    void post(Command command);

    static Task<void> runLoop(std::weak_ptr<Scheduler> weak, std::shared_ptr<LoopControl> control);
    static Task<int64_t> passesOf(std::shared_ptr<Scheduler> self);
    static Task<std::vector<LiveItemPtr>> fetchOne(LiveSourcePtr source, FetchPlan plan);

    void startOnStrand();
    void stopOnStrand();
    void setPausedOnStrand(bool paused);

    // One pass; `control` is the loop's, or null for a pass run by step().
    Task<std::optional<Instant>> pass(std::shared_ptr<LoopControl> control);
    Task<void> idle(std::optional<Instant> until);
    Task<void> fetch(SchedulePlanner::Fetches due, Instant now, std::shared_ptr<LoopControl> control);
    Task<std::vector<Outcome>> gather(std::vector<std::pair<LiveSourcePtr, std::set<FetchKind>>> jobs,
                                      std::shared_ptr<LoopControl> control);
    void saveUsage();
    std::vector<LiveItemPtr> shownItems(Instant at) const;
    void emitSnapshot(std::vector<ItemChange> changes, std::vector<ChangeDetector::Pulse> pulses,
                      SchedulePlanner::Fetches fetched);

    const Executor m_strand = makeStrand();
    std::map<SourceID, LiveSourcePtr> m_sources;
    std::vector<SourceID> m_order;
    SchedulePlanner m_planner;
    SchedulePlanner::Budgets m_budgets;
    EventStore m_store;
    ChangeDetector m_detector;
    bool m_isPaused = false;
    std::optional<Instant> m_pausedAt;
    std::shared_ptr<LoopControl> m_loop;
    int64_t m_passes = 0;
    SnapshotHandler m_handler;
    std::set<ChangeKind> m_mutedChanges;
    const std::shared_ptr<TickerClock> m_clock;
    const Calendar m_calendar;
    const std::shared_ptr<UsageStore> m_usageStore;
    const Jitter m_jitter;
    const std::optional<double> m_recomposeEvery;
    std::optional<Instant> m_lastReport;
    WakeSignal m_signal;
};

// The owner's reference to a scheduler: move-only, and destroying it (or assigning
// over it, or reset()) stops the loop and drops the handler; see Scheduler.
class Scheduler::Handle {
public:
    Handle() = default;
    explicit Handle(std::shared_ptr<Scheduler> scheduler)
        : m_scheduler(std::move(scheduler)) {}
    ~Handle() { reset(); }
    Handle(Handle&& other) noexcept = default;
    Handle& operator=(Handle&& other) noexcept {
        if (this != &other) {
            reset();
            m_scheduler = std::move(other.m_scheduler);
        }
        return *this;
    }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;

    // Stops the scheduler, drops its handler and lets it go.
    void reset();

    Scheduler* operator->() const { return m_scheduler.get(); }
    Scheduler& operator*() const { return *m_scheduler; }
    Scheduler* get() const { return m_scheduler.get(); }
    explicit operator bool() const { return m_scheduler != nullptr; }

private:
    std::shared_ptr<Scheduler> m_scheduler;
};

} // namespace corvane
