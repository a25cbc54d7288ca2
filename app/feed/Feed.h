#pragma once

#include "app/feed/ComposedFeed.h"
#include "app/feed/FeedPreferences.h"
#include "app/feed/FeedPresentation.h"
#include "app/feed/FeedScheduler.h"
#include "app/feed/PauseReasons.h"
#include "app/persistence/FileUsageStore.h"
#include "engine/async/MainExecutor.h"
#include "engine/async/TickerClock.h"
#include "engine/base/Calendar.h"
#include "engine/base/Identifier.h"
#include "engine/items/ChangeDetector.h"
#include "engine/items/ItemChange.h"
#include "engine/items/TickerItem.h"
#include "engine/scheduling/Scheduler.h"
#include "engine/scheduling/SnapshotCache.h"
#include "engine/scheduling/SourceStatus.h"
#include "engine/source/LiveSource.h"
#include "engine/source/RefreshMode.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <variant>
#include <vector>

namespace corvane {

class CacheSaver;

// The bridge between the scheduler and the window. Each configuration runs as one
// session: one Scheduler over its sources, whose snapshots are composed in the
// scheduler's handler (FeedComposer), offered to the ticker cache and handed to
// the main thread, where the feed picks the state and calls onUpdate. A new
// configuration ends the running session and raises the generation, so results
// of the old scheduler still on their way are dropped. Until a source of the run
// has answered, the feed shows the items the last run saved, or what the last
// configuration showed, less the items of sources the new one does not run.
//
// Threads. The public side belongs to the main thread, the thread that drains
// `mainExecutor`. The handler runs on the scheduler's strand; the files are read
// on the shared pool at start(); results reach the main thread only through the
// executor, in the order sent. Commands go to the running scheduler in the order
// they are called (its strand queues them, unbounded).
//
// Ownership. The feed owns its session's scheduler handle and waiting timer;
// ending a session (a new configuration, or destroying the feed) stops the
// scheduler and cancels the timer, and work still in flight (a read, a
// snapshot) finds the feed gone and does nothing. The executor and the clock
// are shared with that work and live as long as it does.
class Feed {
public:
    // How long a run with nothing to show waits before it shows its waiting state (s).
    static constexpr double waitingDelay = 1.5;
    // The scheduler re-emits an idle snapshot this often, so ages stay current (s).
    static constexpr double recomposeEvery = 60;

    // What one session runs.
    struct Configuration {
        std::vector<LiveSourcePtr> sources{}; // in the order the source factory built them
        RefreshMode mode = standardRefreshMode;
        bool needsNetwork = true; // false in demo mode
        bool lowPower = false;    // the system's low-power mode when the configuration was made
    };

    // One delivery to the window.
    struct Update {
        std::vector<TickerItem> items{};             // in display order; all stale while offline
        std::vector<ItemChange> changes{};           // empty unless a snapshot caused it
        std::vector<ChangeDetector::Pulse> pulses{}; // likewise
        std::map<SourceID, SourceStatus> sources{};  // the run's last statuses; empty before any
        FeedPresentation::State state = FeedPresentation::State::waiting;
        bool isCached = false; // the items come from the cache file, not from this run

        bool operator==(const Update&) const = default;
    };

    // What the feed runs on, so tests can bring their own clock, calendar and
    // schedulers.
    struct Environment {
        // "Now", the schedulers' clock and the waiting timer's sleep.
        std::shared_ptr<TickerClock> clock;
        // The calendar of the daily quotas, taken anew for each session.
        std::function<Calendar()> calendar;
        // The schedulers' back-off jitter; empty: the scheduler's default.
        Scheduler::Jitter jitter{};
        // Seconds since the process started, for the cached-items log line.
        std::function<std::optional<double>()> launchElapsed;
        // Makes each session's scheduler; empty: FeedScheduler::make.
        FeedScheduler::Maker makeScheduler{};

        // SystemClock, the user's locale and time zone at the time, the default
        // jitter, the process age and the engine's schedulers.
        static Environment system();
    };

    // `cache` is the ticker cache file, `usageURL` the request-count file. Reads
    // nothing until start(). Throws std::invalid_argument without an executor, a
    // clock or a calendar.
    Feed(SnapshotCache cache, std::filesystem::path usageURL, std::shared_ptr<MainExecutor> mainExecutor,
         Environment environment = Environment::system());
    ~Feed();
    Feed(const Feed&) = delete;
    Feed& operator=(const Feed&) = delete;

    // Called on the main thread with every delivery.
    std::function<void(const Update&)> onUpdate;

    // Reads the cache file and the request counts on the shared pool, then ends
    // loading on the main thread: applies the configuration parked meanwhile, or
    // else shows the cached items of the parked preview. Call once.
    void start();

    // Applies `configuration`, or parks it while loading (the last one wins).
    // Items on show whose source the configuration does not run leave at once
    // (the remaining list, or the state with no items, is delivered) and leave
    // the cache file too, which is cleaned on the shared pool. A configuration
    // without sources ends the session and empties the list without
    // delivering; the window shows its own placeholder then.
    void configure(Configuration configuration);

    // Shows the cached items of `sources` while the real configuration is not
    // ready (parked while loading; dropped when a configuration was parked too).
    void preview(std::set<SourceID> sources, RefreshMode mode);

    // Passed to the running scheduler, if any; the next configuration carries its own.
    void setMode(RefreshMode mode);
    void setLowPower(bool lowPower);
    // Kept for the next sessions too; a repeat of the current set sends nothing.
    void setMutedChanges(std::set<ChangeKind> kinds);
    // Kept for the handler; a changed value makes the scheduler report again, so
    // the items come back composed with it.
    void setPreferences(FeedPreferences preferences);
    // Kept as given. Pauses or resumes the scheduler only when the reasons that
    // count (offline only while the configuration needs the network) turn from
    // none to some or back; a change of `offline` re-delivers at once.
    void setPauseReasons(PauseReasons reasons);
    // Asks every source of the running session for everything now.
    void refreshNow();

    bool isLoading() const { return !m_usage; }
    bool hasSession() const { return m_session.has_value(); }
    int64_t generation() const { return m_generation; }
    PauseReasons pauseReasons() const { return m_reasons; }
    const std::set<ChangeKind>& mutedChanges() const { return m_mutedChanges; }

private:
    // What the main thread sends to a running scheduler.
    struct Paused {
        bool value;
    };
    struct ModeCommand {
        RefreshMode value;
    };
    struct LowPower {
        bool value;
    };
    struct Muted {
        std::set<ChangeKind> value;
    };
    struct Refresh {};
    struct Report {};
    using Command = std::variant<Paused, ModeCommand, LowPower, Muted, Refresh, Report>;

    // A session's 1.5 s wait for something to show; cancelled with its session.
    class WaitingTimer;

    // One running scheduler and its waiting timer.
    struct Session {
        std::unique_ptr<FeedScheduler> scheduler;
        std::unique_ptr<WaitingTimer> waiting;
    };

    // The preferences the handler reads on the scheduler's strand.
    struct SharedPreferences;

    struct Saved {
        std::optional<SnapshotCache::Saved> cache;
        std::map<std::string, DailyUsage> usage;
    };

    void finishLoading(Saved saved);
    void apply(Configuration configuration);
    // Whether it showed (and delivered) cached items.
    bool showCached(const std::set<SourceID>& sources, RefreshMode mode);
    void begin(const Configuration& configuration);
    void receive(ComposedFeed composed);
    void deliver(std::vector<ChangeDetector::Pulse> pulses, std::vector<ItemChange> changes,
                 bool evenIfWaiting);
    void waitingTimerFired(int64_t generation);
    void send(Command command);
    // `m_reasons` without `offline` when the configuration needs no network.
    PauseReasons effective(PauseReasons reasons) const;

    const SnapshotCache m_cache;
    const std::filesystem::path m_usageURL;
    const std::shared_ptr<MainExecutor> m_mainExecutor;
    const Environment m_environment;
    std::shared_ptr<FileUsageStore> m_usage;
    // The running session's cache writer; each configuration takes a successor.
    std::shared_ptr<CacheSaver> m_saver;
    std::optional<SnapshotCache::Saved> m_saved;
    std::optional<Configuration> m_pending;
    std::optional<std::pair<std::set<SourceID>, RefreshMode>> m_pendingPreview;
    std::optional<Session> m_session;
    int64_t m_generation = 0;
    PauseReasons m_reasons;
    bool m_needsNetwork = false;
    std::optional<ComposedFeed> m_latest;
    std::vector<TickerItem> m_shown;
    bool m_isShowingCache = false;
    bool m_isStarted = false;
    const std::shared_ptr<SharedPreferences> m_preferences;
    std::set<ChangeKind> m_mutedChanges;
    // Lets work posted to the main thread find out that the feed is gone.
    std::shared_ptr<Feed*> m_self = std::make_shared<Feed*>(this);
};

} // namespace corvane
