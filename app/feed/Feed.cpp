/*
 * Carries a feed from its saved files to live deliveries. Reading happens once on the shared pool,
 * and finishLoading() then releases whatever was parked. apply() replaces the session and settles
 * what stays on show before begin() builds a scheduler. Its handler composes on the scheduler's
 * side and posts to receive(), which ends in deliver(), where state and list are chosen.
 * Main-thread work is matched to its session by m_generation, and the preferences are shared with
 * the handler under a mutex.
 */
#include "app/feed/Feed.h"

#include "app/feed/FeedComposer.h"
#include "app/persistence/CacheSaver.h"
#include "app/persistence/Launch.h"
#include "engine/async/Async.h"
#include "engine/async/SystemClock.h"
#include "engine/base/Locale.h"
#include "engine/base/Log.h"
#include "engine/base/Numbers.h"
#include "engine/base/TimeZone.h"
#include "engine/scheduling/Staleness.h"

#include <asio/bind_cancellation_slot.hpp>
#include <asio/cancellation_signal.hpp>
#include <asio/co_spawn.hpp>
#include <asio/post.hpp>

#include <algorithm>
#include <cmath>
#include <mutex>
#include <stdexcept>

namespace corvane {

// The handler holds this through a shared_ptr, so a snapshot still being composed can read it
// after the feed is gone. Hold the mutex for each access to the value.
struct Feed::SharedPreferences {
    std::mutex mutex;
    FeedPreferences value;
};

namespace {

// Merges several lambdas into one callable for std::visit, which picks the one matching the
// alternative held. A command type without a lambda in send() fails to compile.
template <class... Ts>
struct Overloaded : Ts... {
    using Ts::operator()...;
};
template <class... Ts>
Overloaded(Ts...) -> Overloaded<Ts...>;

// Sleeps the waiting delay, then hands `fire` to the main thread, which checks
// that its session still runs. A cancelled sleep ends it here: its session is over.
Task<void> waitThenPost(std::shared_ptr<TickerClock> clock, std::shared_ptr<MainExecutor> executor,
                        std::function<void()> fire) {
    Task<void> sleeping = clock->sleep(clock->now() + Feed::waitingDelay);
    co_await std::move(sleeping);
    executor->post(std::move(fire));
}

std::string joinedIDs(const std::vector<LiveSourcePtr>& sources) {
    std::string text;
    for (const auto& source : sources) {
        if (!text.empty())
            text += ", ";
        text += source->id().rawValue;
    }
    return text;
}

// Walks allFetchKinds rather than the set, so the names come out in that list's order, joined by
// "+".
std::string kindsText(const std::set<FetchKind>& kinds) {
    std::string text;
    for (const auto kind : allFetchKinds) {
        if (!kinds.contains(kind))
            continue;
        if (!text.empty())
            text += "+";
        text += rawValue(kind);
    }
    return text;
}

// Calling an empty std::function throws, so the maker is filled in once here and begin() can call
// it unchecked. launchElapsed may stay empty, and showCached() tests it before the call.
Feed::Environment withDefaults(Feed::Environment environment) {
    if (!environment.makeScheduler)
        environment.makeScheduler = FeedScheduler::make;
    return environment;
}

// Rounds seconds to whole milliseconds: 0.4126 gives "413 ms after launch". A missing, infinite or
// NaN time gives "at launch" and never reaches the integer conversion.
std::string launchText(std::optional<double> elapsed) {
    if (!elapsed || !std::isfinite(*elapsed))
        return "at launch";
    return formatInteger(saturatingInt64(std::round(*elapsed * 1000))) + " ms after launch";
}

} // namespace

// The sleep runs on a strand of its own, where it is also cancelled: asio wants a
// cancellation emitted from the coroutine's executor. A sleep left pending would
// keep its clock and executor (and a manual clock its waiter) after the session.
class Feed::WaitingTimer {
public:
    WaitingTimer(std::shared_ptr<TickerClock> clock, std::shared_ptr<MainExecutor> executor,
                 std::function<void()> fire) {
        // The completion holds the signal, which the coroutine's slot points into.
        asio::co_spawn(
            m_strand, waitThenPost(std::move(clock), std::move(executor), std::move(fire)),
            asio::bind_cancellation_slot(m_signal->slot(), [signal = m_signal](std::exception_ptr) {}));
    }
    // Posts the cancellation and returns without waiting for it. The posted task holds its own
    // reference to the signal, so emitting is valid after this object is destroyed. A fire already
    // posted to the main thread can't be called back here, so waitingTimerFired() checks the
    // generation.
    ~WaitingTimer() {
        asio::post(m_strand, [signal = m_signal] { signal->emit(asio::cancellation_type::terminal); });
    }
    WaitingTimer(const WaitingTimer&) = delete;
    WaitingTimer& operator=(const WaitingTimer&) = delete;

private:
    const Executor m_strand = makeStrand();
    const std::shared_ptr<asio::cancellation_signal> m_signal = std::make_shared<asio::cancellation_signal>();
};

Feed::Environment Feed::Environment::system() {
    return Environment{
        .clock = std::make_shared<SystemClock>(),
        .calendar = [] { return Calendar(Locale::fromEnvironment(), TimeZone::current()); },
        .jitter = {},
        .launchElapsed = [] { return Launch::elapsed(); },
        .makeScheduler = FeedScheduler::make,
    };
}

// The members are initialised in their declaration order, so m_saver can be built from m_cache.
// That first saver serves no session; it gives apply() something to take a successor from.
Feed::Feed(SnapshotCache cache, std::filesystem::path usageURL, std::shared_ptr<MainExecutor> mainExecutor,
           Environment environment)
    : m_cache(std::move(cache))
    , m_usageURL(std::move(usageURL))
    , m_mainExecutor(std::move(mainExecutor))
    , m_environment(withDefaults(std::move(environment)))
    , m_saver(std::make_shared<CacheSaver>(m_cache))
    , m_preferences(std::make_shared<SharedPreferences>()) {
    if (!m_mainExecutor || !m_environment.clock || !m_environment.calendar)
        throw std::invalid_argument("Feed needs a main executor, a clock and a calendar");
}

// Defined here because the header only declares WaitingTimer, and destroying a Session needs the
// complete type. m_self is the last member and so goes first, which makes the weak pointers held
// by posted work expire before the rest is torn down.
Feed::~Feed() = default;

void Feed::start() {
    if (m_isStarted)
        return;
    m_isStarted = true;
    // The pool task copies what it needs and never touches the feed. The weak pointer is locked
    // only in the task posted back to the main thread, the thread the feed belongs to.
    asio::post(sharedPool(), [cache = m_cache, usageURL = m_usageURL, executor = m_mainExecutor,
                              weak = std::weak_ptr<Feed*>(m_self)] {
        Saved saved{cache.load(), FileUsageStore::read(usageURL)};
        executor->post([weak, saved = std::move(saved)]() mutable {
            if (auto self = weak.lock())
                (*self)->finishLoading(std::move(saved));
        });
    });
}

void Feed::finishLoading(Saved saved) {
    m_saved = std::move(saved.cache);
    // Setting m_usage is what ends loading, since isLoading() tests this pointer. It has to come
    // before apply(), because begin() passes the store to the scheduler.
    m_usage = std::make_shared<FileUsageStore>(m_usageURL, std::move(saved.usage));
    // A parked configuration wins over a parked preview, as apply() shows the cached items of its
    // own sources anyway.
    if (auto pending = std::exchange(m_pending, std::nullopt))
        apply(std::move(*pending));
    else if (m_pendingPreview)
        showCached(m_pendingPreview->first, m_pendingPreview->second);
    m_pendingPreview.reset();
}

void Feed::configure(Configuration configuration) {
    if (isLoading()) {
        m_pending = std::move(configuration);
        return;
    }
    apply(std::move(configuration));
}

void Feed::preview(std::set<SourceID> sources, RefreshMode mode) {
    if (isLoading()) {
        m_pendingPreview = std::pair{std::move(sources), mode};
        return;
    }
    showCached(sources, mode);
}

void Feed::apply(Configuration configuration) {
    // The old scheduler and timer go first. Results they have already posted still carry the old
    // generation, so raising it makes receive() and waitingTimerFired() unreachable or idle for
    // them.
    m_session.reset();
    ++m_generation;
    // Statuses and errors of the ended run must not colour the new one: until its first snapshot,
    // deliver() sees no error and nothing loaded.
    m_latest.reset();
    // Set before any delivery or begin() below, because both use it to decide whether being
    // offline counts.
    m_needsNetwork = configuration.needsNetwork;

    std::set<SourceID> ids;
    for (const auto& source : configuration.sources)
        if (source)
            ids.insert(source->id());

    // The file, like the strip, keeps only what the new sources stand behind,
    // so the next launch cannot show it either. An ended session's snapshot
    // still being composed writes nothing from here on.
    m_saver = m_saver->successor();
    asio::post(sharedPool(), [saver = m_saver, ids] { saver->keepOnly(ids); });

    if (ids.empty()) {
        m_shown.clear();
        m_isShowingCache = false;
    } else {
        // Items of a source that no longer runs would stay on show, as if the
        // new sources had sent them, for as long as those fail.
        const auto notRunning = [&ids](const TickerItem& item) {
            return !ids.contains(item.source);
        };
        // Taken before the list is changed, since afterwards there is no telling that something
        // left.
        const bool dropped = std::ranges::any_of(m_shown, notRunning);
        // While cached items are on show, the list is rebuilt from the saved cache for the new
        // sources and mode. A preview of one source followed by a configuration of two can thus
        // gain the second one's items. Otherwise the items of sources that stay are kept as they
        // are.
        if (m_isShowingCache && m_saved)
            m_shown = FeedPresentation::cached(*m_saved, ids, configuration.mode, m_environment.clock->now());
        else
            std::erase_if(m_shown, notRunning);
        if (m_shown.empty())
            m_isShowingCache = false;
        // When cached items are already on show there is nothing to bring in. Otherwise
        // showCached() fills the list only if it is empty, so kept items are not replaced by older
        // saved ones.
        const bool delivered = !m_isShowingCache && showCached(ids, configuration.mode);
        // Removed items must leave the window even when none remain. The true argument lets the
        // empty waiting state through, which deliver() would otherwise hold back.
        if (dropped && !delivered)
            deliver({}, {}, true);
        begin(configuration);
    }
    // The saved cache serves the first applied configuration only. From here on showCached()
    // returns false, so a later preview or configuration can't bring back the last run's items.
    m_saved.reset();
}

// Does nothing when there is no saved cache, when something is already on show, or when no saved
// item fits the sources and mode. Each of these leaves the list and its cached flag untouched.
bool Feed::showCached(const std::set<SourceID>& sources, RefreshMode mode) {
    if (!m_saved || !m_shown.empty())
        return false;
    const Instant now = m_environment.clock->now();
    auto items = FeedPresentation::cached(*m_saved, sources, mode, now);
    if (items.empty())
        return false;
    m_shown = std::move(items);
    m_isShowingCache = true;
    const auto elapsed = m_environment.launchElapsed ? m_environment.launchElapsed() : std::nullopt;
    Log::feed().info("Showing " + formatInteger(static_cast<int64_t>(m_shown.size())) +
                     " cached items from " + Staleness::ageDescription(now - m_saved->savedAt) + ", " +
                     launchText(elapsed));
    deliver({}, {}, false);
    return true;
}

void Feed::begin(const Configuration& configuration) {
    // Copied so that the handler and the timer keep the number of their own session while
    // m_generation moves on.
    const int64_t generation = m_generation;
    std::unique_ptr<FeedScheduler> scheduler;
    try {
        scheduler = m_environment.makeScheduler({
            .sources = configuration.sources,
            .mode = configuration.mode,
            .clock = m_environment.clock,
            .calendar = m_environment.calendar(),
            .usageStore = m_usage,
            .recomposeEvery = recomposeEvery,
            .jitter = m_environment.jitter,
        });
    } catch (const std::invalid_argument& error) {
        // A configuration the scheduler refuses (a missing or repeated source)
        // runs nothing; the window keeps what it shows.
        Log::feed().error(std::string("Couldn't start fetching: ") + error.what());
        return;
    }

    // The handler keeps this session's saver. Reading m_saver later would touch main-thread state
    // from the scheduler's strand and could write old items through the new session's saver.
    const std::shared_ptr<CacheSaver> saver = m_saver;
    const PauseReasons paused = effective(m_reasons);
    Log::feed().info("Sources: " + joinedIDs(configuration.sources) + "; mode " +
                     std::string(rawValue(configuration.mode)) +
                     (paused.empty() ? std::string() : "; paused: " + paused.summary()));

    scheduler->setHandler([preferences = m_preferences, saver, executor = m_mainExecutor,
                           weak = std::weak_ptr<Feed*>(m_self), generation](FeedSnapshot snapshot) {
        FeedPreferences copy;
        {
            // Locked just for the copy. Composing happens outside the lock, so setPreferences() on
            // the main thread doesn't wait for it.
            std::lock_guard lock(preferences->mutex);
            copy = preferences->value;
        }
        auto composed = FeedComposer::compose(snapshot, std::nullopt, copy);
        // The scheduler emits a paused snapshot when fetching stops: save it sooner.
        saver->offer(composed.items, composed.date,
                     composed.isPaused ? CacheSaver::Urgency::forced : CacheSaver::Urgency::normal);
        executor->post([weak, generation, composed = std::move(composed)]() mutable {
            auto self = weak.lock();
            // Checked when the task runs, not when it is posted: a new configuration may have been
            // applied while it was queued.
            if (!self || (*self)->m_generation != generation)
                return;
            (*self)->receive(std::move(composed));
        });
    });
    // These settings go in before start(), so fetching begins with them. Muted changes and pause
    // reasons set while no session ran reach the scheduler here, as send() dropped them.
    scheduler->setLowPower(configuration.lowPower);
    scheduler->setMutedChanges(m_mutedChanges);
    scheduler->setPaused(!paused.empty());
    scheduler->start();
    auto waiting = std::make_unique<WaitingTimer>(m_environment.clock, m_mainExecutor,
                                                  [weak = std::weak_ptr<Feed*>(m_self), generation] {
                                                      if (auto self = weak.lock())
                                                          (*self)->waitingTimerFired(generation);
                                                  });
    m_session = Session{std::move(scheduler), std::move(waiting)};
}

void Feed::waitingTimerFired(int64_t generation) {
    if (generation != m_generation)
        return;
    // Says that the run is waiting only if no source has loaded and the list is empty. With cached
    // or kept items on show, the window already has something and is left alone.
    if ((!m_latest || !m_latest->hasLoaded()) && m_shown.empty())
        deliver({}, {}, true);
}

void Feed::receive(ComposedFeed composed) {
    // Stored before delivering, because deliver() takes the state, items and statuses from
    // m_latest, also when a later change of `offline` calls it without a new snapshot.
    m_latest = std::move(composed);
    const ComposedFeed& latest = *m_latest;

    // std::map keeps the sources in id order.
    for (const auto& [source, kinds] : latest.fetched) {
        const auto found = latest.sources.find(source);
        const SourceStatus* status = found == latest.sources.end() ? nullptr : &found->second;
        if (status && status->lastError) {
            // Seconds from the snapshot's date, not from now: a retry set 30 s after that date
            // logs "retrying in 30 s". Without a retry time it logs 0.
            const int64_t retry = status->retryAt ? saturatingInt64(*status->retryAt - latest.date) : 0;
            Log::feed().error("Fetch " + source.rawValue + " [" + kindsText(kinds) + "] failed: " +
                              *status->lastError + "; retrying in " + formatInteger(retry) + " s");
            continue;
        }
        const std::string cadence =
            status && status->liveInterval
                ? "every " + formatInteger(saturatingInt64(*status->liveInterval)) + " s"
                : "on request";
        const std::string quota = status && status->isThrottled() ? " (stretched by quota)" : "";
        Log::feed().debug("Fetched " + source.rawValue + " [" + kindsText(kinds) + "]; live " + cadence +
                          quota);
    }
    for (const auto& pulse : latest.pulses)
        Log::feed().debug("Pulse " + pulse.kind.rawValue + " on " + pulse.itemID +
                          (pulse.isMajor ? " (major)" : ""));

    deliver(latest.pulses, latest.changes, false);
}

void Feed::deliver(std::vector<ChangeDetector::Pulse> pulses, std::vector<ItemChange> changes,
                   bool evenIfWaiting) {
    const bool loaded = m_latest && m_latest->hasLoaded();
    // Once a source has loaded, the run's own list replaces what was on show, even if it is empty.
    // Until then, cached or kept items stay.
    if (loaded) {
        m_shown = m_latest->items;
        m_isShowingCache = false;
    }
    const bool offline = m_needsNetwork && m_reasons.contains(PauseReasons::offline);

    using State = FeedPresentation::State;
    // Loaded wins over everything, so one good source hides another's error. With nothing loaded,
    // offline comes before failing, and failing before waiting.
    State state;
    if (m_latest && m_latest->firstError()) {
        state = loaded ? State::loaded : offline ? State::offline : State::failing;
    } else {
        state = loaded ? State::loaded : offline ? State::offline : State::waiting;
        // An empty list in the waiting state is held back so that a quick start doesn't flash a
        // placeholder. If nothing arrives, the waiting timer delivers it after 1.5 s with
        // evenIfWaiting set.
        if (state == State::waiting && m_shown.empty() && !evenIfWaiting)
            return;
    }

    if (!onUpdate)
        return;
    onUpdate(Update{
        .items = FeedPresentation::items(m_shown, offline),
        .changes = std::move(changes),
        .pulses = std::move(pulses),
        .sources = m_latest ? m_latest->sources : std::map<SourceID, SourceStatus>{},
        .state = state,
        .isCached = m_isShowingCache,
    });
}

// In a configuration without network needs, a set holding just `offline` becomes empty, so
// fetching isn't paused.
PauseReasons Feed::effective(PauseReasons reasons) const {
    return m_needsNetwork ? reasons : reasons.removing(PauseReasons::offline);
}

void Feed::setPauseReasons(PauseReasons reasons) {
    const PauseReasons old = effective(m_reasons);
    m_reasons = reasons;
    const PauseReasons now = effective(m_reasons);
    if (now == old)
        return;
    if (now.empty())
        Log::feed().info("Fetching resumed");
    else
        Log::feed().info("Fetching paused: " + now.summary());
    // The scheduler knows only paused or not. Going from one reason to two is logged but sends
    // nothing, since both sets are non-empty.
    if (now.empty() != old.empty())
        send(Paused{!now.empty()});
    if (now.contains(PauseReasons::offline) != old.contains(PauseReasons::offline))
        deliver({}, {}, false);
}

void Feed::setMode(RefreshMode mode) {
    Log::feed().info("Refresh mode: " + std::string(rawValue(mode)));
    send(ModeCommand{mode});
}

void Feed::setLowPower(bool lowPower) {
    send(LowPower{lowPower});
}

void Feed::setMutedChanges(std::set<ChangeKind> kinds) {
    if (kinds == m_mutedChanges)
        return;
    m_mutedChanges = std::move(kinds);
    send(Muted{m_mutedChanges});
}

void Feed::setPreferences(FeedPreferences preferences) {
    {
        // The lock ends with this block, before the report is requested, so the handler that
        // answers it can take the mutex and finds the new value.
        std::lock_guard lock(m_preferences->mutex);
        if (m_preferences->value == preferences)
            return;
        m_preferences->value = std::move(preferences);
    }
    send(Report{});
}

void Feed::refreshNow() {
    Log::feed().info("Refresh requested");
    send(Refresh{});
}

void Feed::send(Command command) {
    // Without a session the command is dropped, not queued. Mutes, pause reasons and preferences
    // survive in members that begin() or the handler reads; mode and low power come with the next
    // configuration.
    if (!m_session)
        return;
    FeedScheduler& scheduler = *m_session->scheduler;
    std::visit(Overloaded{
                   [&](Paused& c) { scheduler.setPaused(c.value); },
                   [&](ModeCommand& c) { scheduler.setMode(c.value); },
                   [&](LowPower& c) { scheduler.setLowPower(c.value); },
                   [&](Muted& c) { scheduler.setMutedChanges(std::move(c.value)); },
                   [&](Refresh&) { scheduler.refreshNow(); },
                   [&](Report&) { scheduler.report(); },
               },
               command);
}

} // namespace corvane
