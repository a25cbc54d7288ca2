/*
 * Exercises the feed from its start to its deliveries: it reads the cache file, applies the latest
 * configuration, runs one scheduler per session, and composes each snapshot into an update for the
 * main thread. The FeedTest cases use the real scheduler with fake sources, so fetches happen on
 * other threads and have to be waited for. The FeedSessionTest cases put a recording scheduler in
 * its place and make the snapshots by hand. In both, feed time moves only when a test advances the
 * clock, and main-thread work runs only when a test drains the executor. A test therefore decides
 * the exact moment at which a result meets a new configuration.
 */
#include "app/feed/Feed.h"

#include "engine/base/Locale.h"
#include "engine/base/TimeZone.h"
#include "engine/http/SourceError.h"
#include "tests/support/FakeLiveSource.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ManualClock.h"
#include "tests/support/ManualMainExecutor.h"
#include "tests/support/ReplyGate.h"
#include "tests/support/TemporaryFolder.h"
#include "tests/support/TestDay.h"
#include "tests/support/TestItem.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

namespace corvane {
namespace {

using testing::at;
using testing::FakeLiveSource;
using testing::LogCapture;
using testing::ManualClock;
using testing::ManualMainExecutor;
using testing::ReplyGate;
using testing::TemporaryFolder;
using testing::TestItem;
using State = FeedPresentation::State;
using Reply = FakeLiveSource::Reply;

const Instant start = at(12);

std::vector<std::string> ids(const std::vector<TickerItem>& items) {
    std::vector<std::string> out;
    for (const auto& item : items)
        out.push_back(item.id);
    return out;
}

bool allStale(const std::vector<TickerItem>& items) {
    return std::ranges::all_of(items, [](const TickerItem& item) { return item.isStale; });
}

TickerItem cachedItem(const std::string& id, const SourceID& source) {
    TickerItem item;
    item.id = id;
    item.source = source;
    item.category = "sports";
    item.updatedAt = start - 60;
    return item;
}

// A network error handed over as an exception pointer, so that the fake source's fetch fails
// instead of returning items.
Reply failure() {
    return Reply::failing(std::make_exception_ptr(SourceError::network("down")));
}

// Waits for the cache file to hold what `wanted` says about it (the file is
// cleaned on the shared pool); false if it never does.
bool cacheComesTo(const SnapshotCache& cache,
                  const std::function<bool(const std::optional<SnapshotCache::Saved>&)>& wanted) {
    // Real time, not the manual clock: the pool's work takes actual time and does not follow the
    // test's clock. The file is read afresh on each turn.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!wanted(cache.load())) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

std::vector<std::string> savedIDs(const std::optional<SnapshotCache::Saved>& saved) {
    // A missing file and one without items both come out as an empty list, so a test that must
    // tell them apart has to look at the optional itself.
    return saved ? ids(saved->items) : std::vector<std::string>{};
}

class FeedTest : public ::testing::Test {
protected:
    std::unique_ptr<Feed> makeFeed() {
        auto made =
            std::make_unique<Feed>(SnapshotCache(folder / "ticker.json"), folder / "usage.json", main,
                                   Feed::Environment{
                                       .clock = clock,
                                       .calendar = [] { return testing::utc(); },
                                       .jitter = [] { return 1.0; }, // a first failure backs off exactly 15 s
                                       .launchElapsed = [] { return std::optional<double>(0.25); },
                                   });
        made->onUpdate = [this](const Feed::Update& update) {
            updates.push_back(update);
        };
        return made;
    }

    // Starts the feed and lets its file read finish.
    void load() {
        feed->start();
        // The read happens off the main thread and hands back one task. Draining it ends the
        // loading state and applies whatever configuration or preview was parked meanwhile.
        ASSERT_TRUE(main->waitForTasks(1));
        main->drain();
    }

    // Waits until `count` results wait for the main thread, then runs them.
    void settle(size_t count = 1) {
        // A failing ASSERT leaves only this helper, not the test that called it, so the test's own
        // checks still run afterwards.
        ASSERT_TRUE(main->waitForTasks(count));
        main->drain();
    }

    // Runs what reaches the main thread until `updates` holds `count` deliveries;
    // other work (a waiting timer that finds nothing to do) may come in between.
    void settleUntil(size_t count) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (updates.size() < count) {
            ASSERT_LT(std::chrono::steady_clock::now(), deadline)
                << "only " << updates.size() << " updates came";
            // The short wait's result is ignored on purpose: it only lets the loop come round to
            // check the deadline again.
            main->waitForTasks(1, std::chrono::milliseconds(50));
            main->drain();
        }
    }

    // Runs what reaches the main thread until an update shows a fetch of
    // `source` that succeeded at `at` or later. A test that ends there leaves no
    // pass of the scheduler still composing while the process exits.
    void settleFetch(const SourceID& source, Instant at) {
        const auto fetched = [&] {
            if (updates.empty())
                return false;
            const auto found = updates.back().sources.find(source);
            // Comparing with a time tells a new fetch from an earlier one. Tests advance the clock
            // by a second before they ask again, so a success at start does not pass for the one
            // expected at start + 1.
            return found != updates.back().sources.end() && found->second.lastSuccess &&
                   *found->second.lastSuccess >= at;
        };
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!fetched()) {
            ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "no update shows the fetch";
            main->waitForTasks(1, std::chrono::milliseconds(50));
            main->drain();
        }
    }

    LiveItemPtr item(const std::string& id, const SourceID& source) {
        return TestItem::make({.id = id, .source = source, .updatedAt = clock->now()});
    }

    std::shared_ptr<FakeLiveSource> source(const SourceID& id, Reply reply = {}) {
        // The default reply is a success without items, which is different from a failure: it
        // counts as loaded.
        auto made = FakeLiveSource::make({.id = id});
        made->setReply(std::move(reply));
        return made;
    }

    // By default the sources need the network, so being offline pauses them; the tests of demo
    // mode pass false for that.
    static Feed::Configuration configuration(std::vector<LiveSourcePtr> sources,
                                             RefreshMode mode = RefreshMode::every5Minutes,
                                             bool needsNetwork = true) {
        return Feed::Configuration{.sources = std::move(sources), .mode = mode, .needsNetwork = needsNetwork};
    }

    void saveCache(std::vector<TickerItem> items, Instant savedAt) {
        // Has to come before load(), because the feed reads this file when it starts and not when
        // it is made.
        SnapshotCache(folder / "ticker.json").save(items, savedAt);
    }

    TemporaryFolder folder;
    std::shared_ptr<ManualMainExecutor> main = std::make_shared<ManualMainExecutor>();
    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>(start);
    std::vector<Feed::Update> updates;
    // Declared last because makeFeed() uses the folder, the executor and the clock, and members
    // are initialised in order of declaration. On destruction the order is reversed, so the feed
    // goes before the things it uses.
    std::unique_ptr<Feed> feed = makeFeed();
};

TEST_F(FeedTest, WithoutStartNoConfigurationIsApplied) {
    const auto a = source("a");
    feed->configure(configuration({a}));
    // The configuration stays parked: the feed still counts as loading, and no session or
    // main-thread task comes of it.
    EXPECT_TRUE(feed->isLoading());
    EXPECT_FALSE(feed->hasSession());
    EXPECT_EQ(main->pendingCount(), 0u);
}

TEST_F(FeedTest, WhileLoadingTheLastConfigurationWinsAndDropsTheParkedPreview) {
    saveCache({cachedItem("a1", "a"), cachedItem("b1", "b"), cachedItem("a2", "a")}, start - 10);
    const auto a = source("a", Reply{{item("a-live", "a")}});
    const auto b = source("b");
    // Three requests arrive before the file has been read. Only the last one, for source a, may
    // take effect, which is why b1 never shows and b is never fetched.
    feed->preview({"b"}, RefreshMode::every5Minutes);
    feed->configure(configuration({b}));
    feed->configure(configuration({a}));
    EXPECT_TRUE(updates.empty());

    LogCapture log;
    load();

    // The cached items of the configured source show at once, before any fetch.
    ASSERT_EQ(updates.size(), 1u);
    EXPECT_EQ(ids(updates[0].items), (std::vector<std::string>{"a1", "a2"}));
    EXPECT_TRUE(updates[0].isCached);
    EXPECT_EQ(updates[0].state, State::waiting);
    // Ten seconds is well within the limit of the five-minute mode, so the cached items are shown
    // as fresh.
    EXPECT_FALSE(allStale(updates[0].items));
    EXPECT_TRUE(log.contains("Showing 2 cached items from 10s ago, 250 ms after launch"));
    EXPECT_TRUE(log.contains("Sources: a; mode every5Minutes"));

    // The first successful snapshot replaces the cached items altogether: a1 and a2 give way to
    // a-live.
    settle();
    ASSERT_EQ(updates.size(), 2u);
    EXPECT_EQ(ids(updates[1].items), (std::vector<std::string>{"a-live"}));
    EXPECT_FALSE(updates[1].isCached);
    EXPECT_EQ(updates[1].state, State::loaded);
    EXPECT_EQ(b->fetchCount(), 0u);
}

TEST_F(FeedTest, APreviewWhileLoadingShowsTheCachedItemsOnceLoaded) {
    saveCache({cachedItem("a1", "a"), cachedItem("b1", "b")}, start - 45);
    // A preview only shows what is saved for its sources. It begins no session, so nothing is
    // fetched on its behalf.
    feed->preview({"b"}, RefreshMode::live);
    load();
    ASSERT_EQ(updates.size(), 1u);
    EXPECT_EQ(ids(updates[0].items), (std::vector<std::string>{"b1"}));
    EXPECT_TRUE(allStale(updates[0].items)); // older than live mode's 30 s
    EXPECT_FALSE(feed->hasSession());
}

TEST_F(FeedTest, AFirstLaunchShowsItsWaitingStateOnlyAfterTheDelay) {
    load();
    // The closed gate keeps the fetch under way without an answer, so the delay can run out with
    // nothing to show.
    const auto gate = std::make_shared<ReplyGate>();
    const auto a = source("a", Reply{{item("a1", "a")}});
    a->holdFetches(gate);
    feed->configure(configuration({a}));
    ASSERT_TRUE(a->waitForFetches(1));
    EXPECT_EQ(main->pendingCount(), 0u);
    EXPECT_TRUE(updates.empty());

    // The timer must already be asleep before the clock moves. If the clock were advanced first,
    // the timer could be set from the later time and would not fall due.
    ASSERT_TRUE(clock->waitForDeadlines({start + Feed::waitingDelay}));
    clock->advance(Feed::waitingDelay);
    settle();
    ASSERT_EQ(updates.size(), 1u);
    EXPECT_EQ(updates[0].state, State::waiting);
    EXPECT_TRUE(updates[0].items.empty());
    EXPECT_FALSE(updates[0].isCached);

    // The answer comes after the waiting state was delivered and simply follows it as a second
    // update.
    gate->open();
    settle();
    ASSERT_EQ(updates.size(), 2u);
    EXPECT_EQ(updates[1].state, State::loaded);
    EXPECT_EQ(ids(updates[1].items), (std::vector<std::string>{"a1"}));
}

TEST_F(FeedTest, EndingASessionCancelsItsWaitingTimer) {
    load();
    const auto gate = std::make_shared<ReplyGate>();
    const auto a = source("a", Reply{{item("a1", "a")}});
    a->holdFetches(gate);
    feed->configure(configuration({a}));
    ASSERT_TRUE(a->waitForFetches(1));
    // Makes sure the timer exists before the session ends; otherwise its absence afterwards would
    // prove nothing.
    ASSERT_TRUE(clock->waitForDeadlines({start + Feed::waitingDelay}));

    feed->configure(configuration({}));
    // Nothing sleeps on for the ended session, and nothing of it is delivered.
    EXPECT_TRUE(clock->waitForDeadlines({}, std::chrono::seconds(2)));
    gate->open();
    clock->advance(Feed::waitingDelay);
    // Gives a stray delivery 200 ms of real time to turn up. The result is not checked, since
    // either outcome is fine as long as no update follows from it.
    main->waitForTasks(1, std::chrono::milliseconds(200));
    main->drain();
    EXPECT_TRUE(updates.empty());
}

TEST_F(FeedTest, CachedItemsStayUntilASourceSucceedsEvenWithNothing) {
    saveCache({cachedItem("a1", "a"), cachedItem("z1", "z")}, start - 60);
    const auto a = source("a");
    // The queued reply is used once, for the first fetch; the reply set below it then answers the
    // fetches after that.
    a->queueReply(failure());
    a->setReply(Reply{});
    load();
    LogCapture log;
    feed->configure(configuration({a}));
    ASSERT_EQ(updates.size(), 1u);
    EXPECT_EQ(ids(updates[0].items), (std::vector<std::string>{"a1"}));

    settle();
    ASSERT_EQ(updates.size(), 2u);
    EXPECT_EQ(updates[1].state, State::failing);
    // A failure is no reason to empty the strip, so a1 stays on show and still counts as cached,
    // now with the source's error beside it.
    EXPECT_TRUE(updates[1].isCached);
    EXPECT_EQ(ids(updates[1].items), (std::vector<std::string>{"a1"}));
    ASSERT_TRUE(updates[1].sources.contains("a"));
    EXPECT_TRUE(updates[1].sources.at("a").lastError.has_value());
    EXPECT_TRUE(log.contains("Fetch a [live+upcoming+reference] failed: "));
    EXPECT_TRUE(log.contains("; retrying in 15 s"));

    clock->advance(15); // the back-off's end
    // The retry may not be the only task to arrive, as the waiting timer can wake as well, so this
    // counts updates instead of tasks.
    settleUntil(3);
    ASSERT_EQ(updates.size(), 3u);
    EXPECT_EQ(updates[2].state, State::loaded);
    EXPECT_FALSE(updates[2].isCached);
    // An empty answer is still an answer: the source succeeded, so the cached a1 goes.
    EXPECT_TRUE(updates[2].items.empty());
}

TEST_F(FeedTest, ANewConfigurationDropsTheLateResultsOfTheOldOne) {
    load();
    const auto a = source("a", Reply{{item("a1", "a")}});
    const auto b = source("b", Reply{{item("b1", "b")}});
    feed->configure(configuration({a}));
    ASSERT_TRUE(main->waitForTasks(1)); // a's snapshot is on its way, not yet received
    const auto generation = feed->generation();

    feed->configure(configuration({b}));
    // Each configuration moves the generation on by one, so a's snapshot, already queued for the
    // main thread, belongs to a session that has ended.
    EXPECT_EQ(feed->generation(), generation + 1);
    // Two tasks are run, a's late snapshot and b's own, but only b's becomes an update.
    settle(2);
    ASSERT_EQ(updates.size(), 1u);
    EXPECT_EQ(ids(updates[0].items), (std::vector<std::string>{"b1"}));

    // Commands reach only the running scheduler; the old one has stopped.
    feed->refreshNow();
    ASSERT_TRUE(b->waitForFetches(2));
    settle();
    EXPECT_EQ(a->fetchCount(), 1u);
}

TEST_F(FeedTest, AConfigurationWithoutSourcesEndsTheSessionAndDeliversNothing) {
    load();
    const auto a = source("a", Reply{{item("a1", "a")}});
    feed->configure(configuration({a}));
    settle();
    ASSERT_EQ(updates.size(), 1u);

    feed->configure(configuration({}));
    EXPECT_FALSE(feed->hasSession());
    // Without a session there is no scheduler to pass this to, so it neither fetches nor queues
    // anything.
    feed->refreshNow();
    EXPECT_EQ(main->pendingCount(), 0u);
    EXPECT_EQ(updates.size(), 1u);
    EXPECT_EQ(a->fetchCount(), 1u);
}

TEST_F(FeedTest, ItemsOfSourcesThatNoLongerRunLeaveTheStripAndTheCacheAtOnce) {
    load();
    const auto demo = source("demo", Reply{{item("demo:chase", "demo"), item("demo:race", "demo")}});
    feed->configure(configuration({demo}, RefreshMode::every5Minutes, false));
    settle();
    ASSERT_EQ(ids(updates.back().items), (std::vector<std::string>{"demo:chase", "demo:race"}));
    const SnapshotCache cache(folder / "ticker.json");
    // Saving is done by the time the snapshot has been delivered, so the file can be read at once.
    // The cleaning further down runs on the pool and has to be waited for.
    ASSERT_EQ(savedIDs(cache.load()), (std::vector<std::string>{"demo:chase", "demo:race"}));

    // Demo mode off while the real source cannot be reached.
    const auto gate = std::make_shared<ReplyGate>();
    const auto live = source("live", failure());
    // While the gate is shut the new source cannot report, so the one extra update must come from
    // the change of configuration itself.
    live->holdFetches(gate);
    const size_t before = updates.size();
    feed->configure(configuration({live}));
    ASSERT_EQ(updates.size(), before + 1) << "nothing delivered at once";
    EXPECT_TRUE(updates.back().items.empty());
    EXPECT_EQ(updates.back().state, State::waiting);
    EXPECT_FALSE(updates.back().isCached);
    // The demo's status must go along with its items, or its earlier success would make the new
    // session look loaded.
    EXPECT_TRUE(updates.back().sources.empty());
    EXPECT_TRUE(cacheComesTo(cache, [](const auto& saved) { return !saved; }))
        << "the cache still holds " << ::testing::PrintToString(savedIDs(cache.load()));

    // The failing source leaves the strip empty, failing, with nothing of the demo.
    ASSERT_TRUE(live->waitForFetches(1));
    gate->open();
    settle();
    EXPECT_EQ(updates.back().state, State::failing);
    EXPECT_TRUE(updates.back().items.empty());
    EXPECT_FALSE(std::filesystem::exists(folder / "ticker.json"));
}

TEST_F(FeedTest, TheStateFollowsSuccessErrorsAndTheNetwork) {
    struct Row {
        const char* name;
        bool succeeds;
        bool needsNetwork;
        State before; // after the first snapshot
        State after;  // once offline
        bool staleAfter;
    };
    // Offline changes the state only while nothing has loaded; after a success the state stays
    // loaded and the items turn stale instead. Sources that need no network ignore it in both
    // respects.
    for (const Row& row : {
             Row{"loaded, then offline", true, true, State::loaded, State::loaded, true},
             Row{"failing, then offline", false, true, State::failing, State::offline, true},
             Row{"failing in demo mode, offline ignored", false, false, State::failing, State::failing,
                 false},
             Row{"loaded in demo mode, offline ignored", true, false, State::loaded, State::loaded, false},
         }) {
        SCOPED_TRACE(row.name);
        updates.clear();
        saveCache({cachedItem("a0", "a")}, start);
        main = std::make_shared<ManualMainExecutor>(); // nothing of the last row's feed comes in
        feed = makeFeed();
        load();
        const auto a = source("a", row.succeeds ? Reply{{item("a1", "a")}} : failure());
        feed->configure(configuration({a}, RefreshMode::every5Minutes, row.needsNetwork));
        settle();
        ASSERT_EQ(updates.size(), 2u); // the cache, then the snapshot
        EXPECT_EQ(updates.back().state, row.before);
        // After a failure the cached a0 is still on show; after a success a1 has taken its place.
        EXPECT_EQ(ids(updates.back().items), (std::vector<std::string>{row.succeeds ? "a1" : "a0"}));

        feed->setPauseReasons(PauseReasons::offline);
        // Checked before the executor is drained: the effect of going offline on what is shown is
        // delivered within the call, without waiting for the scheduler.
        EXPECT_EQ(updates.back().state, row.after);
        EXPECT_EQ(allStale(updates.back().items), row.staleAfter);
        main->drain();
        EXPECT_EQ(feed->pauseReasons(), PauseReasons::offline);
    }
}

TEST_F(FeedTest, OfflineBeforeAnythingLoadedIsDeliveredAtOnce) {
    load();
    // Set before there is a session, the reason is remembered and applied when the next
    // configuration begins one, so the scheduler starts paused and never fetches.
    feed->setPauseReasons(PauseReasons::offline);
    const auto a = source("a");
    LogCapture log;
    feed->configure(configuration({a}));
    EXPECT_TRUE(log.contains("Sources: a; mode every5Minutes; paused: offline"));
    // The scheduler starts paused and reports so; nothing has loaded: offline.
    settle();
    ASSERT_FALSE(updates.empty());
    EXPECT_EQ(updates.back().state, State::offline);
    EXPECT_EQ(a->fetchCount(), 0u);
}

TEST_F(FeedTest, OnlyTurningBetweenNoReasonsAndSomePausesOrResumes) {
    load();
    const auto a = source("a", Reply{{item("a1", "a")}});
    feed->configure(configuration({a}));
    settle();
    LogCapture log;

    feed->setPauseReasons(PauseReasons::asleep);
    settle(); // the paused snapshot
    // A second reason is logged but changes nothing for a scheduler that is already paused, and
    // setting the same two reasons again is not even logged.
    feed->setPauseReasons(PauseReasons::asleep.inserting(PauseReasons::screenLocked));
    feed->setPauseReasons(PauseReasons::asleep.inserting(PauseReasons::screenLocked));
    feed->refreshNow(); // held back while paused
    EXPECT_EQ(a->fetchCount(), 1u);

    clock->advance(1); // tells the next fetch apart
    // Fetching resumes only when the set is empty. The refresh asked for during the pause was
    // logged at the time but fetched nothing until now.
    feed->setPauseReasons({});
    ASSERT_TRUE(a->waitForFetches(2));
    settleFetch("a", clock->now());
    EXPECT_EQ(log.messages(LogCategory::feed),
              (std::vector<std::string>{"Fetching paused: asleep", "Fetching paused: asleep, screen locked",
                                        "Refresh requested", "Fetching resumed",
                                        "Fetched a [live+upcoming+reference]; live every 300 s"}));
}

TEST_F(FeedTest, OfflineNeitherPausesNorLogsWhenTheSourcesNeedNoNetwork) {
    load();
    const auto a = source("a", Reply{{item("a1", "a")}});
    feed->configure(configuration({a}, RefreshMode::every5Minutes, false));
    settle();
    LogCapture log;
    feed->setPauseReasons(PauseReasons::offline);
    clock->advance(1); // tells the next fetch apart
    // The offline reason is set, yet the fetch goes ahead and the log mentions no pause, because
    // this configuration says its sources need no network.
    feed->refreshNow();
    ASSERT_TRUE(a->waitForFetches(2));
    settleFetch("a", clock->now());
    EXPECT_EQ(log.messages(LogCategory::feed),
              (std::vector<std::string>{"Refresh requested",
                                        "Fetched a [live+upcoming+reference]; live every 300 s"}));
}

TEST_F(FeedTest, ResumingAfterALongPauseAsksForLiveData) {
    load();
    const auto a = source("a", Reply{{item("a1", "a")}});
    feed->configure(configuration({a}));
    settle();
    feed->setPauseReasons(PauseReasons::screenLocked);
    settle();
    // Forty seconds is far short of the 300 s between regular fetches, so the second fetch is due
    // to the resume and not to the schedule.
    clock->advance(40);
    feed->setPauseReasons({});
    ASSERT_TRUE(a->waitForFetches(2));
    settleFetch("a", clock->now());
    // Only live data is asked for; the upcoming and reference data from the first fetch are still
    // recent enough.
    EXPECT_EQ(a->plans().back().kinds(), std::set<FetchKind>{FetchKind::live});
}

TEST_F(FeedTest, NewPreferencesRecomposeTheItemsAndEqualOnesSendNothing) {
    load();
    const auto a = source("a", Reply{{item("a1", "a"), item("a2", "a")}});
    feed->configure(configuration({a}));
    settle();
    ASSERT_EQ(updates.size(), 1u);

    // Hold the next fetch: by the time it has begun, a report sent before it
    // would have reached the main thread already.
    const auto gate = std::make_shared<ReplyGate>();
    a->holdFetches(gate);
    // Equal to the preferences the feed began with, so no recomposed snapshot may be sent.
    feed->setPreferences({});
    feed->refreshNow();
    ASSERT_TRUE(a->waitForFetches(2));
    EXPECT_EQ(main->pendingCount(), 0u);
    gate->open();
    settle();

    feed->setPreferences(FeedPreferences{.favourites = {"a2"}});
    settle();
    // Two fetches and one recomposition make three updates; the equal preferences added none.
    ASSERT_EQ(updates.size(), 3u);
    EXPECT_EQ(ids(updates.back().items), (std::vector<std::string>{"a2", "a1"}));
    EXPECT_TRUE(updates.back().items[0].isFavourite);
    // Recomposing must not repeat the changes of the last fetch, or a mere change of preferences
    // would announce them again.
    EXPECT_TRUE(updates.back().changes.empty());
}

TEST_F(FeedTest, ModeAndRefreshAreLoggedAndReachTheScheduler) {
    load();
    const auto a = source("a", Reply{{item("a1", "a")}});
    feed->configure(configuration({a}));
    settle();
    LogCapture log;
    // The last log line shows that the mode reached the running scheduler: the live interval reads
    // "on request" where the five-minute mode says "every 300 s".
    feed->setMode(RefreshMode::manual);
    clock->advance(1); // tells the next fetch apart
    feed->refreshNow();
    ASSERT_TRUE(a->waitForFetches(2));
    settleFetch("a", clock->now());
    EXPECT_EQ(log.messages(LogCategory::feed),
              (std::vector<std::string>{"Refresh mode: manual", "Refresh requested",
                                        "Fetched a [live+upcoming+reference]; live on request"}));
}

// Stands in for a session's scheduler: records what the feed asks of it and
// hands the feed's handler the snapshots a test makes, on the test's thread.
class RecordingScheduler final : public FeedScheduler {
public:
    // What one session's scheduler saw; outlives the scheduler.
    struct Record {
        Scheduler::Options options;
        std::vector<std::string> calls{};
        Scheduler::SnapshotHandler handler{};
        bool isGone = false;

        // As the scheduler hands over a pass's snapshot.
        void emit(FeedSnapshot snapshot) const {
            // The handler is empty before the feed sets it and again once the scheduler is
            // destroyed, so emitting into an ended session fails the test here instead of calling
            // an empty function.
            ASSERT_TRUE(handler) << "no handler";
            handler(std::move(snapshot));
        }
    };

    explicit RecordingScheduler(std::shared_ptr<Record> record)
        : m_record(std::move(record)) {}
    ~RecordingScheduler() override {
        // The record is shared with the test and can still be read after this. Clearing the
        // handler also lets go of whatever the feed captured in it.
        m_record->isGone = true;
        m_record->handler = nullptr;
    }

    void setHandler(Scheduler::SnapshotHandler handler) override {
        m_record->handler = std::move(handler);
        called("handler");
    }
    void start() override { called("start"); }
    void setPaused(bool paused) override { called(paused ? "paused true" : "paused false"); }
    void setMode(RefreshMode mode) override { called("mode " + std::string(rawValue(mode))); }
    void setLowPower(bool lowPower) override { called(lowPower ? "lowPower true" : "lowPower false"); }
    void setMutedChanges(std::set<ChangeKind> muted) override {
        // An empty set is recorded as plain "muted", which the tests read as a call that mutes
        // nothing, as opposed to no call at all.
        std::string text = "muted";
        for (const auto& kind : muted)
            text += " " + kind.rawValue;
        called(text);
    }
    void refreshNow() override { called("refresh"); }
    void report() override { called("report"); }

private:
    void called(std::string call) { m_record->calls.push_back(std::move(call)); }

    std::shared_ptr<Record> m_record;
};

// The feed over schedulers of the test's making: each session's scheduler is
// recorded in `sessions`, and the calendar is taken from `zone` at the time.
class FeedSessionTest : public FeedTest {
protected:
    // The base fixture has already made a feed with the real scheduler; it is replaced before any
    // test starts it.
    FeedSessionTest() { remake(); }

    // A new feed over the files in `files` (the test's folder by default), the
    // test's executor and recorded schedulers.
    void remake(std::optional<std::filesystem::path> files = std::nullopt) {
        const std::filesystem::path in = files.value_or(folder.path());
        updates.clear();
        // The old feed is still alive at this point, but its schedulers share ownership of their
        // records, so emptying the list leaves them nothing dangling.
        sessions.clear();
        feed = std::make_unique<Feed>(
            SnapshotCache(in / "ticker.json"), in / "usage.json", main,
            Feed::Environment{
                .clock = clock,
                .calendar = [this] { return Calendar(Locale::posix(), zone); },
                .jitter = {},
                .launchElapsed = {},
                .makeScheduler =
                    [this](Scheduler::Options options) { return recordedScheduler(std::move(options)); },
            });
        feed->onUpdate = [this](const Feed::Update& update) {
            updates.push_back(update);
        };
    }

    std::unique_ptr<FeedScheduler> recordedScheduler(Scheduler::Options options) {
        auto record = std::make_shared<RecordingScheduler::Record>(
            RecordingScheduler::Record{.options = std::move(options)});
        // Appended as the feed begins a session, so an index in `sessions` is the number of that
        // session.
        sessions.push_back(record);
        return std::make_unique<RecordingScheduler>(record);
    }

    // A snapshot at the clock's time with items of source "a".
    FeedSnapshot snapshot(const std::vector<std::string>& itemIDs, std::map<SourceID, SourceStatus> statuses,
                          std::map<SourceID, std::set<FetchKind>> fetched = {}) {
        FeedSnapshot made{
            .date = clock->now(), .fetched = std::move(fetched), .sources = std::move(statuses)};
        for (const auto& id : itemIDs)
            made.items.push_back(item(id, "a"));
        return made;
    }

    // Five seconds before the clock's present time, so that the success lies in the past as a real
    // one would.
    SourceStatus succeeded() const { return SourceStatus{.lastSuccess = clock->now() - 5}; }
    static SourceStatus failed(std::string error, std::optional<Instant> retryAt = std::nullopt) {
        return SourceStatus{.lastError = std::move(error), .retryAt = retryAt};
    }

    TimeZone zone = TimeZone::utc();
    std::vector<std::shared_ptr<RecordingScheduler::Record>> sessions;
};

TEST_F(FeedSessionTest, EachSessionGetsASchedulerOfItsOwnAndOnlyTheCommandsThatChangeSomething) {
    load();
    feed->setMutedChanges({"cricket.wicket"});
    // Muted kinds and pause reasons are given before any session exists; the feed has to keep them
    // and pass them to the scheduler it makes later.
    feed->setPauseReasons(PauseReasons::asleep);
    const auto a = source("a");
    auto lowPower = configuration({a}, RefreshMode::live);
    lowPower.lowPower = true;
    feed->configure(lowPower);
    ASSERT_EQ(sessions.size(), 1u);
    // The reference stays good when `sessions` grows, because the vector holds pointers and the
    // record itself does not move.
    const auto& first = *sessions[0];
    EXPECT_EQ(first.options.sources, (std::vector<LiveSourcePtr>{a}));
    EXPECT_EQ(first.options.mode, RefreshMode::live);
    EXPECT_EQ(first.options.calendar.timeZone(), TimeZone::utc());
    EXPECT_NE(first.options.usageStore, nullptr);
    EXPECT_EQ(first.options.recomposeEvery, Feed::recomposeEvery);
    // The order matters: the handler goes first so that no snapshot can be missed, and start comes
    // last so that the first pass already knows the power, muting and pause settings.
    EXPECT_EQ(first.calls, (std::vector<std::string>{"handler", "lowPower true", "muted cricket.wicket",
                                                     "paused true", "start"}));

    feed->setPauseReasons(PauseReasons::asleep.inserting(PauseReasons::screenLocked)); // still paused
    feed->setPauseReasons({});
    feed->setMutedChanges({"cricket.wicket"}); // as before
    feed->setMutedChanges({});
    feed->setPreferences({}); // as before
    feed->setPreferences(FeedPreferences{.favourites = {"a1"}});
    feed->setMode(RefreshMode::manual);
    feed->setLowPower(false);
    feed->refreshNow();
    // Skips the five calls that set up the session. Nine commands were given since, and the three
    // that changed nothing for the scheduler left no trace.
    EXPECT_EQ(std::vector<std::string>(first.calls.begin() + 5, first.calls.end()),
              (std::vector<std::string>{"paused false", "muted", "report", "mode manual", "lowPower false",
                                        "refresh"}));

    // The quota calendar is the one of the day the session begins: the user has
    // travelled since.
    zone = *TimeZone::named("Asia/Kolkata");
    feed->configure(configuration({a}));
    ASSERT_EQ(sessions.size(), 2u);
    EXPECT_TRUE(sessions[0]->isGone);
    EXPECT_EQ(sessions[1]->options.calendar.timeZone(), *TimeZone::named("Asia/Kolkata"));
    EXPECT_EQ(sessions[1]->options.mode, RefreshMode::every5Minutes);
    // A new scheduler is told every setting outright, even those at their defaults, so it does not
    // depend on what its predecessor was told. Low power comes from the new configuration, and the
    // muted set is the emptied one.
    EXPECT_EQ(sessions[1]->calls,
              (std::vector<std::string>{"handler", "lowPower false", "muted", "paused false", "start"}));

    feed->configure(configuration({}));
    EXPECT_TRUE(sessions[1]->isGone);
    // A configuration without sources ends the session and makes no scheduler for a next one.
    EXPECT_EQ(sessions.size(), 2u);
}

TEST_F(FeedSessionTest, TheStateFollowsTheStatusesAndTheNetwork) {
    struct Row {
        const char* name;
        std::map<SourceID, SourceStatus> statuses;
        bool offline;
        bool cached;                // a cache file holds item c1 of source a
        std::optional<State> state; // none: nothing delivered
        std::vector<std::string> items;
        bool stale;
    };
    // A success decides the state before errors or the network are looked at. Without one, being
    // offline ranks above an error, and an error above waiting. With no success, no error and
    // nothing on show, no update is sent.
    const Row rows[] = {
        {"a success", {{"a", succeeded()}}, false, true, State::loaded, {"a1"}, false},
        {"a success and an error, offline",
         {{"a", succeeded()}, {"b", failed("down")}},
         true,
         false,
         State::loaded,
         {"a1"},
         true},
        {"an error", {{"a", failed("down")}}, false, true, State::failing, {"c1"}, false},
        {"an error, offline", {{"a", failed("down")}}, true, true, State::offline, {"c1"}, true},
        {"nothing yet, offline", {{"a", {}}}, true, false, State::offline, {}, false},
        {"nothing yet, nothing shown", {{"a", {}}}, false, false, std::nullopt, {}, false},
        {"nothing yet, cached items shown", {{"a", {}}}, false, true, State::waiting, {"c1"}, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::filesystem::remove(folder / "ticker.json");
        if (row.cached)
            saveCache({cachedItem("c1", "a")}, start);
        main = std::make_shared<ManualMainExecutor>(); // nothing of the last row's feed comes in
        remake();
        load();
        if (row.offline)
            feed->setPauseReasons(PauseReasons::offline);
        feed->configure(configuration({source("a")}));
        // Counted after configure(), which may itself deliver the cached items, so that only the
        // snapshot's own update is measured.
        const size_t before = updates.size();
        ASSERT_EQ(sessions.size(), 1u);
        // The snapshot holds a1 in every row. Its items are used only once a source has succeeded;
        // until then the cached c1 stays, or the strip stays empty.
        sessions[0]->emit(snapshot({"a1"}, row.statuses));
        main->drain();
        if (!row.state) {
            EXPECT_EQ(updates.size(), before);
            continue;
        }
        ASSERT_EQ(updates.size(), before + 1);
        const Feed::Update& update = updates.back();
        EXPECT_EQ(update.state, *row.state);
        EXPECT_EQ(ids(update.items), row.items);
        // Asks whether any item is stale because a check of all items is true for an empty list,
        // and one row expects no items.
        EXPECT_EQ(std::ranges::any_of(update.items, [](const TickerItem& item) { return item.isStale; }),
                  row.stale);
        EXPECT_EQ(update.isCached, row.cached && row.state != State::loaded);
        EXPECT_EQ(update.sources, row.statuses);
    }
}

TEST_F(FeedSessionTest, SnapshotsAreDeliveredInOrderWithWhatTheyFoundAndLogged) {
    load();
    feed->configure(configuration({source("a")}));
    ASSERT_EQ(sessions.size(), 1u);
    const auto& scheduler = *sessions[0];
    const ItemChange wicket{.itemID = "a1", .kind = "cricket.wicket", .isMajor = true};
    const ChangeDetector::Pulse pulse{.itemID = "a1",
                                      .kind = "cricket.wicket",
                                      .isMajor = true,
                                      .title = std::nullopt,
                                      .summary = std::nullopt};

    FeedSnapshot failing =
        snapshot({}, {{"a", failed("down", clock->now() + 42.9)}}, {{"a", {FetchKind::live}}});
    FeedSnapshot found = snapshot(
        {"a1"}, {{"a", SourceStatus{.lastSuccess = clock->now(), .desiredInterval = 30, .liveInterval = 60}}},
        {{"a", {FetchKind::reference, FetchKind::live}}});
    found.changes = {wicket};
    found.pulses = {pulse};
    // Has no fetched kinds, changes or pulses, so it must deliver its items without adding a line
    // to the log.
    FeedSnapshot again = snapshot({"a1", "a2"}, found.sources); // re-emitted without a fetch

    LogCapture log;
    scheduler.emit(failing);
    scheduler.emit(found);
    scheduler.emit(again);
    EXPECT_TRUE(updates.empty()); // composed off the main thread, delivered on it
    main->drain();

    ASSERT_EQ(updates.size(), 3u);
    EXPECT_EQ(updates[0].state, State::failing);
    EXPECT_TRUE(updates[0].items.empty());
    EXPECT_EQ(updates[1].state, State::loaded);
    EXPECT_EQ(ids(updates[1].items), (std::vector<std::string>{"a1"}));
    EXPECT_EQ(updates[1].changes, std::vector<ItemChange>{wicket});
    EXPECT_EQ(updates[1].pulses, std::vector<ChangeDetector::Pulse>{pulse});
    EXPECT_EQ(ids(updates[2].items), (std::vector<std::string>{"a1", "a2"}));
    EXPECT_TRUE(updates[2].changes.empty());
    EXPECT_TRUE(updates[2].pulses.empty());
    // The kinds are held in an ordered set, so live comes before reference although the snapshot
    // listed them the other way round. The pulse gets a line of its own; the change delivered with
    // it gets none.
    EXPECT_EQ(log.messages(LogCategory::feed),
              (std::vector<std::string>{"Fetch a [live] failed: down; retrying in 42 s",
                                        "Fetched a [live+reference]; live every 60 s (stretched by quota)",
                                        "Pulse cricket.wicket on a1 (major)"}));
}

TEST_F(FeedSessionTest, ANewConfigurationKeepsOnShowOnlyTheItemsOfItsSources) {
    struct Row {
        const char* name;
        bool fromCache;                    // a1 and b1 come from the cache file, not a snapshot
        std::vector<const char*> next;     // the new configuration's sources
        bool offline;                      // the network is down and the new sources need it
        std::optional<State> state;        // delivered at once; none: nothing delivered
        std::vector<std::string> items;    // what shows then
        std::vector<std::string> onceKept; // what the first failing snapshot of the new run shows
    };
    // What shows next is what was on show, less the items of sources that no longer run. Naming
    // the same sources again changes nothing, so nothing is delivered. In the offline row the
    // state is offline instead of waiting.
    const Row rows[] = {
        {"a source of two stops", false, {"b", "c"}, false, State::waiting, {"b1"}, {"b1"}},
        {"every source stops", false, {"c"}, false, State::waiting, {}, {}},
        {"every source stops, offline", false, {"c"}, true, State::offline, {}, {}},
        {"the same sources again", false, {"a", "b"}, false, std::nullopt, {"a1", "b1"}, {"a1", "b1"}},
        {"cached items of a source that stops", true, {"b"}, false, State::waiting, {"b1"}, {"b1"}},
        {"cached items, every source stops", true, {"c"}, false, State::waiting, {}, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A folder of its own: the last row's file may still be being cleaned.
        const TemporaryFolder local;
        const SnapshotCache cache(local / "ticker.json");
        main = std::make_shared<ManualMainExecutor>();
        remake(local.path());
        if (row.fromCache)
            cache.save({cachedItem("a1", "a"), cachedItem("b1", "b")}, start);
        load();
        if (row.offline)
            feed->setPauseReasons(PauseReasons::offline);
        // These sources need no network, so in the offline row the first session still runs and
        // fills the strip as usual.
        feed->configure(configuration({source("a"), source("b")}, RefreshMode::every5Minutes, false));
        if (!row.fromCache) {
            FeedSnapshot first = snapshot({}, {{"a", succeeded()}, {"b", succeeded()}});
            first.items = {item("a1", "a"), item("b1", "b")};
            sessions[0]->emit(first);
            main->drain();
        }
        ASSERT_EQ(ids(updates.back().items), (std::vector<std::string>{"a1", "b1"}));

        const size_t before = updates.size();
        std::vector<LiveSourcePtr> next;
        for (const char* id : row.next)
            next.push_back(source(id));
        // The new sources do need the network, so the offline reason counts from here on.
        feed->configure(configuration(next));
        if (row.state) {
            ASSERT_EQ(updates.size(), before + 1);
            EXPECT_EQ(updates.back().state, *row.state);
            EXPECT_EQ(ids(updates.back().items), row.items);
            // Items from a snapshot are not called cached after the switch, and an empty strip is
            // not either, even where the cache file had filled it.
            EXPECT_EQ(updates.back().isCached, row.fromCache && !row.items.empty());
        } else {
            EXPECT_EQ(updates.size(), before);
        }
        // The file keeps what the strip keeps.
        EXPECT_TRUE(cacheComesTo(cache, [&](const auto& saved) { return savedIDs(saved) == row.items; }))
            << ::testing::PrintToString(savedIDs(cache.load()));

        std::map<SourceID, SourceStatus> failing;
        for (const char* id : row.next)
            failing.emplace(id, failed("down"));
        // No source of the new session has succeeded yet, so this empty snapshot must not clear
        // the items that were kept.
        sessions.back()->emit(snapshot({}, failing));
        main->drain();
        EXPECT_EQ(ids(updates.back().items), row.onceKept);
        EXPECT_EQ(updates.back().state, row.offline ? State::offline : State::failing);
    }
}

TEST_F(FeedSessionTest, AnEndedSessionNoLongerWritesTheCache) {
    load();
    feed->configure(configuration({source("demo")}, RefreshMode::every5Minutes, false));
    // Copied while the session lives, since the scheduler's destructor clears the one in its
    // record. The copy plays the part of a pass that finishes after its session has ended.
    const Scheduler::SnapshotHandler demoHandler = sessions[0]->handler;
    feed->configure(configuration({source("live")}));
    ASSERT_EQ(sessions.size(), 2u);

    // A pass of the demo that was being composed when the configuration changed.
    FeedSnapshot late = snapshot({}, {{"demo", succeeded()}});
    late.items = {item("demo:chase", "demo")};
    // The late pass must be stopped before it saves. Dropping it only on the main thread would
    // keep it off the strip but leave the demo's item in the file for the next launch.
    demoHandler(late);
    EXPECT_FALSE(std::filesystem::exists(folder / "ticker.json"));
    main->drain();
    EXPECT_TRUE(updates.empty());

    FeedSnapshot found = snapshot({}, {{"live", succeeded()}});
    found.items = {item("live1", "live")};
    sessions[1]->emit(found);
    // Read without draining: a running session saves as it composes the snapshot, before the main
    // thread delivers it.
    EXPECT_EQ(savedIDs(SnapshotCache(folder / "ticker.json").load()), std::vector<std::string>{"live1"});
}

TEST_F(FeedSessionTest, ASnapshotOfAnEndedSessionIsDropped) {
    load();
    feed->configure(configuration({source("a")}));
    sessions[0]->emit(snapshot({"a1"}, {{"a", succeeded()}}));
    // This time the snapshot was composed while its session still ran and is already queued, so
    // the check has to happen at delivery, on the main thread.
    EXPECT_EQ(main->pendingCount(), 1u); // on its way to the main thread

    feed->configure(configuration({source("b")}));
    ASSERT_EQ(sessions.size(), 2u);
    EXPECT_TRUE(sessions[0]->isGone);
    main->drain();
    EXPECT_TRUE(updates.empty());

    // The new session is not affected by the dropped snapshot: its first one is delivered as the
    // only update.
    sessions[1]->emit(snapshot({"b1"}, {{"b", succeeded()}}));
    main->drain();
    ASSERT_EQ(updates.size(), 1u);
    EXPECT_EQ(ids(updates[0].items), (std::vector<std::string>{"b1"}));
}

} // namespace
} // namespace corvane
