/*
 * Drives a Scheduler against fake sources and a clock that moves only when a test moves it, then
 * compares the snapshots it hands over with exact instants. Some tests call step() to run one pass
 * and read the next due date from its result. Others call start() and follow the loop from
 * outside: they wait for a snapshot, wait until the loop sleeps on the expected deadline, and only
 * then move the clock. Moving it earlier would race with a loop that has not yet gone to sleep.
 * Reading passes() first lets all posted commands run, so a check that nothing happened means
 * something.
 */
#include "engine/scheduling/Scheduler.h"

#include "engine/http/SourceError.h"
#include "tests/support/AsyncTest.h"
#include "tests/support/FakeLiveSource.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ManualClock.h"
#include "tests/support/MemoryUsageStore.h"
#include "tests/support/ReplyGate.h"
#include "tests/support/TestDay.h"
#include "tests/support/TestItem.h"

#include <asio/use_future.hpp>
#include <gtest/gtest.h>

#include <condition_variable>
#include <future>
#include <mutex>

namespace corvane {
namespace {

using namespace std::chrono_literals;
using testing::at;
using testing::everyKind;
using testing::FakeLiveSource;
using testing::ManualClock;
using testing::MemoryUsageStore;
using testing::ReplyGate;
using testing::TestItem;
using testing::utc;
using Reply = FakeLiveSource::Reply;
using Fetched = std::map<SourceID, std::set<FetchKind>>;

const std::set<FetchKind> liveOnly{FetchKind::live};

// Expected instants are offsets from this one: at(10, 0, 15) is 15 s later, at(10, 5) five minutes
// later. The day it falls on is the one the usage counts below are saved under, 2024-03-09.
const Instant start = at(10);

// Keeps the order of the items, so comparing the result checks how the snapshot is sorted as well
// as what it holds.
std::vector<std::string> idsOf(const std::vector<LiveItemPtr>& items) {
    std::vector<std::string> ids;
    for (const auto& item : items)
        ids.push_back(item->id());
    return ids;
}

// The text "down" comes back in a snapshot's lastError as network("down"), which the back-off test
// compares word for word.
std::exception_ptr networkError() {
    return std::make_exception_ptr(SourceError::network("down"));
}

// The snapshots a scheduler hands over, in order. The handler runs on the
// scheduler's strand; the test reads and waits from its own thread.
class SnapshotLog {
public:
    // The handler holds the shared state and not the log itself, so a scheduler may keep it longer
    // than the log lives. The lock is released before the notification, so a woken test thread
    // does not block on it at once.
    Scheduler::SnapshotHandler handler() {
        return [state = m_state](FeedSnapshot snapshot) {
            {
                std::lock_guard lock(state->mutex);
                state->snapshots.push_back(std::move(snapshot));
            }
            state->changed.notify_all();
        };
    }

    size_t count() const {
        std::lock_guard lock(m_state->mutex);
        return m_state->snapshots.size();
    }

    // The snapshot numbered `n` (from 1), once it has come; fails the test after
    // a generous timeout.
    FeedSnapshot waitFor(size_t n) const {
        // `n` must be at least 1, since it is turned into an index by subtracting one. The
        // condition is "at least n", so snapshots that came later do no harm. On a timeout the
        // failure is recorded and an empty snapshot is returned, which keeps the read inside the
        // vector. After clear() the numbering starts at 1 again.
        std::unique_lock lock(m_state->mutex);
        const bool arrived =
            m_state->changed.wait_for(lock, 10s, [&] { return m_state->snapshots.size() >= n; });
        EXPECT_TRUE(arrived) << "snapshot " << n << " never came";
        return arrived ? m_state->snapshots[n - 1] : FeedSnapshot{};
    }

    // Does not wait, so it suits tests that have just finished a step(). With nothing recorded it
    // gives an empty snapshot.
    FeedSnapshot last() const {
        std::lock_guard lock(m_state->mutex);
        return m_state->snapshots.empty() ? FeedSnapshot{} : m_state->snapshots.back();
    }

    // Drops the snapshots kept so far, with the items they hold.
    void clear() {
        std::lock_guard lock(m_state->mutex);
        m_state->snapshots.clear();
    }

private:
    // Shared by the log and each handler it gave out; the mutex guards the vector, and the
    // condition variable announces its growth.
    struct State {
        mutable std::mutex mutex;
        std::condition_variable changed;
        std::vector<FeedSnapshot> snapshots;
    };
    std::shared_ptr<State> m_state = std::make_shared<State>();
};

// Each test gets a fresh clock and log, shared by all the schedulers it makes. Snapshots of a
// second scheduler are therefore numbered on from those of the first, and deadlines of both show
// up in the same clock.
class SchedulerTest : public ::testing::Test {
protected:
    Scheduler::Handle make(std::vector<LiveSourcePtr> sources, RefreshMode mode,
                           std::optional<double> recomposeEvery = std::nullopt,
                           std::shared_ptr<UsageStore> usageStore = nullptr) {
        // Full jitter: a first failure backs off exactly 15 s.
        auto scheduler = Scheduler::create({
            .sources = std::move(sources),
            .mode = mode,
            .clock = clock,
            .calendar = utc(),
            .usageStore = std::move(usageStore),
            .recomposeEvery = recomposeEvery,
            .jitter = [] { return 1.0; },
        });
        // Set before the scheduler is returned, so the first snapshot of a later step() or start()
        // is already recorded.
        scheduler->setHandler(log.handler());
        return scheduler;
    }

    // Runs one pass to its end while the test thread blocks. The result is the instant of the next
    // due date, or nothing when no date would wake the scheduler, as during a pause.
    static std::optional<Instant> step(Scheduler::Handle& scheduler) {
        return testing::syncWait(scheduler->step());
    }

    // Waits until every command posted so far has run, and reads the pass count.
    static int64_t passes(Scheduler::Handle& scheduler) { return testing::syncWait(scheduler->passes()); }

    // Stamps the item with the clock's time at this call. A reply set once and served by several
    // fetches keeps that first stamp.
    LiveItemPtr item(const std::string& id, const SourceID& source, Activity activity = Activity::live()) {
        return TestItem::make(
            {.id = id, .activity = std::move(activity), .source = source, .updatedAt = clock->now()});
    }

    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>(start);
    SnapshotLog log;
};

TEST_F(SchedulerTest, APassFetchesEveryDueSourceAtOnceAfterChargingThemAndEmitsOneSnapshot) {
    auto a = FakeLiveSource::make({.id = "a", .rateLimit = {.perDay = 100}, .cost = 2});
    auto b = FakeLiveSource::make({.id = "b"});
    auto c = FakeLiveSource::make({.id = "c", .rateLimit = {.perDay = 50}});
    a->setReply({{item("a1", "a")}});
    b->setReply({{item("b1", "b")}});
    c->setReply({{item("c1", "c")}});
    // Holds every reply back until it is opened. Three fetches waiting here at once prove that
    // they run side by side: a pass that asked one source after another would stop at the first
    // and never reach three.
    const auto gate = std::make_shared<ReplyGate>();
    for (const auto& source : {a, b, c})
        source->holdFetches(gate);
    const auto usage = std::make_shared<MemoryUsageStore>();
    auto scheduler = make({a, b, c}, RefreshMode::every5Minutes, std::nullopt, usage);

    // Spawned on the pool and not run through step(), because the pass cannot end before the gate
    // opens and this thread is the one that opens it.
    auto pass = asio::co_spawn(sharedPool(), scheduler->step(), asio::use_future);
    // All three are in flight together, and were charged (and saved once) first.
    ASSERT_TRUE(gate->waitForWaiting(3));
    // One save holds both limited sources. "a" states a cost of 2 and is charged 2; "c" states
    // none and is charged 3 for the same full plan. "b" has no daily limit, so it is missing here.
    const std::vector<std::map<std::string, DailyUsage>> saved{
        {{"a", DailyUsage{"2024-03-09", 2}}, {"c", DailyUsage{"2024-03-09", 3}}}};
    EXPECT_EQ(usage->saves(), saved);
    EXPECT_EQ(log.count(), 0u);

    gate->open();
    ASSERT_EQ(pass.wait_for(10s), std::future_status::ready);
    EXPECT_EQ(pass.get(), at(10, 5)); // the live kinds come due again
    ASSERT_EQ(log.count(), 1u);
    const FeedSnapshot snapshot = log.last();
    EXPECT_EQ(snapshot.date, start);
    EXPECT_EQ(snapshot.fetched, (Fetched{{"a", everyKind}, {"b", everyKind}, {"c", everyKind}}));
    EXPECT_EQ(idsOf(snapshot.items), (std::vector<std::string>{"a1", "b1", "c1"}));
    EXPECT_FALSE(snapshot.isPaused);
    // 100 a day less the 2 charged leaves 98; a source without a limit reports no remainder at
    // all.
    EXPECT_EQ(snapshot.sources.at("a").remainingToday, 98);
    EXPECT_EQ(snapshot.sources.at("b").remainingToday, std::nullopt);
    EXPECT_EQ(snapshot.sources.at("a").lastSuccess, start);
    for (const auto& source : {a, b, c}) {
        EXPECT_EQ(source->plans(), std::vector{FetchPlan::everything()});
        EXPECT_EQ(source->mostInFlight(), 1u);
    }
    // Still the save made before the fetches: the replies led to no second one.
    EXPECT_EQ(usage->saves().size(), 1u);
    EXPECT_EQ(passes(scheduler), 1);
}

// The clock stands on 2024-03-09, so the 40 saved for "a" count and the 40 saved for "b" under the
// day before do not. One live fetch later "a" has 100 - 40 - 1 = 59 left and "b" 100 - 0 - 1 = 99.
TEST_F(SchedulerTest, SavedCountsOfTodayCarryOverAndUnlimitedSourcesAreNeverSaved) {
    const auto usage = std::make_shared<MemoryUsageStore>(std::map<std::string, DailyUsage>{
        {"a", DailyUsage{"2024-03-09", 40}}, {"b", DailyUsage{"2024-03-08", 40}}});
    auto a = FakeLiveSource::make({.id = "a", .kinds = liveOnly, .rateLimit = {.perDay = 100}});
    auto b = FakeLiveSource::make({.id = "b", .kinds = liveOnly, .rateLimit = {.perDay = 100}});
    auto scheduler = make({a, b}, RefreshMode::every5Minutes, std::nullopt, usage);
    // The counts are read when the scheduler is created, before its first pass has to charge
    // anything.
    EXPECT_EQ(usage->loads(), 1);
    step(scheduler);
    EXPECT_EQ(log.last().sources.at("a").remainingToday, 59);
    EXPECT_EQ(log.last().sources.at("b").remainingToday, 99);

    const auto quiet = std::make_shared<MemoryUsageStore>();
    auto unlimited =
        make({FakeLiveSource::make({.id = "u"})}, RefreshMode::every5Minutes, std::nullopt, quiet);
    step(unlimited);
    EXPECT_TRUE(quiet->saves().empty());
}

TEST_F(SchedulerTest, AFailedFetchKeepsTheItemsAndBacksTheSourceOff) {
    auto source = FakeLiveSource::make({.id = "a"});
    // Queued replies serve one fetch each, unlike setReply() which serves all later ones. The
    // third pass below finds the queue empty and gets a success without items.
    source->queueReply({{item("x", "a"), item("t", "a", Activity::reference())}});
    auto scheduler = make({source}, RefreshMode::live);
    EXPECT_EQ(step(scheduler), at(10, 0, 15));

    clock->set(at(10, 0, 15));
    source->queueReply(Reply::failing(networkError()));
    // The failure at 10:00:15 backs off 15 s, and the live interval is 15 s too, so both end at
    // 10:00:30.
    EXPECT_EQ(step(scheduler), at(10, 0, 30)); // the back-off end, as the live interval
    FeedSnapshot snapshot = log.waitFor(2);
    // `fetched` names the kinds that were asked for, even when the fetch failed. The old items
    // stay, and lastSuccess stays at the first pass.
    EXPECT_EQ(snapshot.fetched, (Fetched{{"a", {FetchKind::live}}}));
    EXPECT_EQ(idsOf(snapshot.items), (std::vector<std::string>{"x", "t"}));
    EXPECT_EQ(snapshot.sources.at("a").lastError, "network(\"down\")");
    EXPECT_EQ(snapshot.sources.at("a").retryAt, at(10, 0, 30));
    EXPECT_EQ(snapshot.sources.at("a").lastSuccess, start);

    // A success that returns nothing for a kind empties it; the kinds it did not
    // cover keep their items.
    clock->set(at(10, 0, 30));
    // The empty success took away "x", so the live kind no longer comes due every 15 s. The
    // upcoming kind, last fetched at 10:00, is next at 11:00. The reference item "t" stays because
    // only the live kind was asked.
    EXPECT_EQ(step(scheduler), at(11)); // nothing live left: the upcoming kind is next
    snapshot = log.waitFor(3);
    EXPECT_EQ(snapshot.fetched, (Fetched{{"a", {FetchKind::live}}}));
    EXPECT_EQ(idsOf(snapshot.items), std::vector<std::string>{"t"});
    EXPECT_EQ(snapshot.sources.at("a").lastError, std::nullopt);
    EXPECT_EQ(snapshot.sources.at("a").retryAt, std::nullopt);
}

// A primary that has delivered once is down only after two failures in a row. Here it succeeds at
// 10:00, fails at 10:05, and fails again at 10:05:15 when its 15 s back-off ends, which brings in
// the standby.
TEST_F(SchedulerTest, APrimaryDownForTheSecondTimeHandsOverToItsStandbyInTheSamePass) {
    auto primary = FakeLiveSource::make({.id = "primary"});
    auto standby = FakeLiveSource::make({.id = "standby",
                                         .kinds = {FetchKind::live, FetchKind::upcoming},
                                         .standbyFor = SourceID("primary")});
    primary->setReply({{item("p-live", "primary"), item("p-table", "primary", Activity::reference())}});
    standby->setReply({{item("s-live", "standby")}});
    auto scheduler = make({primary, standby}, RefreshMode::every5Minutes);

    step(scheduler);
    EXPECT_EQ(standby->fetchCount(), 0u);
    EXPECT_FALSE(log.last().sources.at("standby").isInUse);

    primary->setReply(Reply::failing(networkError()));
    clock->set(at(10, 5));
    EXPECT_EQ(step(scheduler), at(10, 5, 15));
    EXPECT_EQ(log.count(), 2u); // one failure after a success: not down yet
    EXPECT_EQ(standby->fetchCount(), 0u);

    clock->set(at(10, 5, 15));
    step(scheduler);
    // One snapshot each for the first two passes and two for this one: the primary's failure is
    // emitted first, then the standby's reply.
    ASSERT_EQ(log.count(), 4u);
    const FeedSnapshot failed = log.waitFor(3);
    EXPECT_EQ(failed.fetched, (Fetched{{"primary", {FetchKind::live}}}));
    EXPECT_EQ(idsOf(failed.items), (std::vector<std::string>{"p-live", "p-table"}));
    const FeedSnapshot handedOver = log.waitFor(4);
    EXPECT_EQ(handedOver.fetched, (Fetched{{"standby", {FetchKind::live, FetchKind::upcoming}}}));
    // The standby covers live and upcoming, so its "s-live" takes the place of "p-live". The
    // primary's reference item stays, as the standby does not serve that kind.
    EXPECT_EQ(idsOf(handedOver.items), (std::vector<std::string>{"p-table", "s-live"}));
    EXPECT_TRUE(handedOver.sources.at("standby").isInUse);
    EXPECT_EQ(handedOver.sources.at("standby").standbyFor, SourceID("primary"));

    // The primary recovers: the standby is neither asked nor shown.
    primary->setReply({{item("p-live", "primary")}});
    // The first step() runs while the primary is still backing off and serves to read when it may
    // be asked again. The clock jumps there and the second step() fetches it. The standby's count
    // stays at 1, so neither step asked it.
    const FeedSnapshot recovered = [&] {
        clock->set(*step(scheduler));
        step(scheduler);
        return log.last();
    }();
    EXPECT_EQ(recovered.fetched, (Fetched{{"primary", {FetchKind::live}}}));
    // The new reply holds "p-live" alone, but the fetch covered only the live kind, so "p-table"
    // from 10:00 is still shown.
    EXPECT_EQ(idsOf(recovered.items), (std::vector<std::string>{"p-live", "p-table"}));
    EXPECT_FALSE(recovered.sources.at("standby").isInUse);
    EXPECT_EQ(standby->fetchCount(), 1u);
}

// With no earlier success to lean on, a single failure counts as down. One step() therefore emits
// twice: first the failure with no items, then the standby's item.
TEST_F(SchedulerTest, APrimaryThatFailsBeforeItEverDeliveredHandsOverAtOnce) {
    auto primary = FakeLiveSource::make({.id = "primary", .kinds = liveOnly});
    auto standby =
        FakeLiveSource::make({.id = "standby", .kinds = liveOnly, .standbyFor = SourceID("primary")});
    primary->setReply(Reply::failing(std::make_exception_ptr(SourceError::unauthorized())));
    standby->setReply({{item("s", "standby")}});
    auto scheduler = make({primary, standby}, RefreshMode::every5Minutes);
    step(scheduler);
    ASSERT_EQ(log.count(), 2u);
    EXPECT_EQ(log.waitFor(1).fetched, (Fetched{{"primary", liveOnly}}));
    EXPECT_TRUE(log.waitFor(1).items.empty());
    EXPECT_EQ(log.waitFor(2).fetched, (Fetched{{"standby", liveOnly}}));
    EXPECT_EQ(idsOf(log.waitFor(2).items), std::vector<std::string>{"s"});
    EXPECT_EQ(log.waitFor(2).sources.at("primary").lastError, "unauthorized");
}

TEST_F(SchedulerTest, ChangesPulseUnlessTheirKindIsMuted) {
    auto source = FakeLiveSource::make({.id = "a", .kinds = liveOnly});
    const ItemChange wicket{"x", "cricket.wicket", true, "Wicket", std::nullopt};
    // The reply stays set, so each fetch reports the same wicket again. That lets the three passes
    // differ only in what the scheduler makes of it.
    source->setReply({{TestItem::make({.id = "x", .source = "a", .reported = {wicket}})}});
    auto scheduler = make({source}, RefreshMode::live);
    step(scheduler);
    EXPECT_TRUE(log.last().changes.empty()); // the first sight is silent

    clock->set(at(10, 0, 15));
    step(scheduler);
    EXPECT_EQ(log.last().changes, std::vector{wicket});
    ASSERT_EQ(log.last().pulses.size(), 1u);
    EXPECT_EQ(log.last().pulses[0].kind, ChangeKind("cricket.wicket"));
    // The change arrives at 10:00:15 and promotes its item for 30 s, until 10:00:45.
    EXPECT_EQ(log.last().promotedUntil.at("x"), at(10, 0, 45));
    EXPECT_EQ(log.last().lastChange.at("x"), at(10, 0, 15));

    // Muting stops the pulse alone: the next snapshot still lists the change.
    scheduler->setMutedChanges({ChangeKind("cricket.wicket")});
    clock->set(at(10, 0, 30));
    step(scheduler);
    EXPECT_EQ(log.last().changes, std::vector{wicket});
    EXPECT_TRUE(log.last().pulses.empty());
}

// In manual mode the source has no due date of its own after the first fetch, so the 60 s re-emit
// period is what sets each deadline. The fetch count of 1 at the end shows that the later
// snapshots reuse the items already held.
TEST_F(SchedulerTest, TheLoopReEmitsAfterEachMinuteOfQuiet) {
    auto source = FakeLiveSource::make({.id = "a"});
    source->setReply({{item("x", "a")}});
    auto scheduler = make({source}, RefreshMode::manual, 60);
    scheduler->start();
    EXPECT_EQ(log.waitFor(1).date, start);
    // The loop must be asleep before the clock jumps to the next deadline; otherwise there might
    // be no deadline yet to jump to.
    ASSERT_TRUE(clock->waitForDeadlines({at(10, 1)}));

    for (int minute = 1; minute <= 3; ++minute) {
        SCOPED_TRACE(minute);
        clock->advanceToNextDeadline();
        // Snapshot 1 came from the fetch, so the one of minute 1 is number 2, and so on.
        const FeedSnapshot quiet = log.waitFor(1 + minute);
        EXPECT_EQ(quiet.date, at(10, minute));
        EXPECT_TRUE(quiet.fetched.empty());
        EXPECT_TRUE(quiet.changes.empty());
        EXPECT_EQ(idsOf(quiet.items), std::vector<std::string>{"x"});
        ASSERT_TRUE(clock->waitForDeadlines({at(10, minute + 1)}));
    }
    EXPECT_EQ(source->fetchCount(), 1u);
}

TEST_F(SchedulerTest, WithNoSnapshotYetTheLoopWakesEveryMinuteButEmitsNothing) {
    auto scheduler = make({}, RefreshMode::every5Minutes, 60);
    scheduler->start();
    ASSERT_TRUE(clock->waitForDeadlines({at(10, 1)}));
    clock->advanceToNextDeadline();
    // The deadline at 10:02 appears only once the pass at 10:01 is over, so the counts below
    // include it.
    ASSERT_TRUE(clock->waitForDeadlines({at(10, 2)}));
    EXPECT_EQ(passes(scheduler), 2);
    EXPECT_EQ(log.count(), 0u);
}

// A loop that has emitted nothing stays silent, as the test above shows. The report at 10:00:30
// counts as a first emission though no handler received it, so the loop re-emits one minute later,
// at 10:01:30, and that is the first snapshot the handler sees.
TEST_F(SchedulerTest, AReportBeforeAHandlerDeliversNothingButRestartsTheQuietMinute) {
    auto scheduler = Scheduler::create(
        {.mode = RefreshMode::every5Minutes, .clock = clock, .calendar = utc(), .recomposeEvery = 60});
    clock->advance(30);
    scheduler->report();
    scheduler->setHandler(log.handler());
    scheduler->start();
    ASSERT_TRUE(clock->waitForDeadlines({at(10, 1, 30)}));
    clock->advanceToNextDeadline();
    EXPECT_EQ(log.waitFor(1).date, at(10, 1, 30));
}

TEST_F(SchedulerTest, WithoutAReEmitPeriodOnlyADueDateOrACommandWakesTheLoop) {
    auto timed = FakeLiveSource::make({.id = "timed", .kinds = liveOnly});
    timed->setReply({{item("x", "timed")}});
    auto scheduler = make({timed}, RefreshMode::every5Minutes);
    scheduler->start();
    log.waitFor(1);
    ASSERT_TRUE(clock->waitForDeadlines({at(10, 5)}));
    clock->advanceToNextDeadline();
    EXPECT_EQ(log.waitFor(2).fetched, (Fetched{{"timed", liveOnly}}));
    ASSERT_TRUE(clock->waitForDeadlines({at(10, 10)}));
    // Ends the first loop so that its deadline at 10:10 leaves the shared clock. The check for no
    // deadlines below could not pass while it was there.
    scheduler.reset();

    auto manual = FakeLiveSource::make({.id = "manual", .kinds = liveOnly});
    auto idle = make({manual}, RefreshMode::manual);
    idle->start();
    // Number 3, because the log already holds two snapshots from the first scheduler.
    log.waitFor(3);
    EXPECT_EQ(passes(idle), 1);
    ASSERT_TRUE(clock->waitForDeadlines({})); // the first loop is gone, the second waits for a command
    idle->refreshNow();
    EXPECT_EQ(log.waitFor(4).fetched, (Fetched{{"manual", liveOnly}}));
    EXPECT_EQ(manual->fetchCount(), 2u);
}

// In live mode "fast" is due every 15 s, which low power stretches to 300 s; the constant 20 s of
// "steady" is left alone. The next deadline therefore moves from 10:00:15 to 10:00:20.
TEST_F(SchedulerTest, LowPowerStretchesShortLiveIntervalsAndWakesTheLoop) {
    auto fast = FakeLiveSource::make({.id = "fast", .kinds = liveOnly});
    fast->setReply({{item("x", "fast")}});
    auto steady =
        FakeLiveSource::make({.id = "steady", .kinds = liveOnly, .pollPolicy = PollPolicy::constant(20)});
    auto scheduler = make({fast, steady}, RefreshMode::live);
    scheduler->start();
    log.waitFor(1);
    ASSERT_TRUE(clock->waitForDeadlines({at(10, 0, 15)}));

    scheduler->setLowPower(true);
    ASSERT_TRUE(clock->waitForDeadlines({at(10, 0, 20)})); // the constant interval stays
    // A change of power state wakes the loop but is not seen to emit, so a report is asked for to
    // read the new intervals.
    scheduler->report();
    const FeedSnapshot snapshot = log.waitFor(2);
    EXPECT_EQ(snapshot.sources.at("fast").desiredInterval, 300);
    EXPECT_EQ(snapshot.sources.at("steady").desiredInterval, 20);

    clock->advanceToNextDeadline();
    EXPECT_EQ(log.waitFor(3).fetched, (Fetched{{"steady", liveOnly}}));
    ASSERT_TRUE(clock->waitForDeadlines({at(10, 0, 40)}));
    EXPECT_EQ(fast->fetchCount(), 1u);

    // Back to full power, the overdue live kind is fetched at once.
    scheduler->setLowPower(false);
    EXPECT_EQ(log.waitFor(4).fetched, (Fetched{{"fast", liveOnly}}));
    // "fast" was due at 10:00:15 and is fetched now, at 10:00:20. Its next date, 10:00:35, comes
    // before that of "steady" at 10:00:40.
    ASSERT_TRUE(clock->waitForDeadlines({at(10, 0, 35)}));
}

TEST_F(SchedulerTest, ResumingAfterAPauseOfFiveSecondsOrMoreAsksForLiveDataThirtySecondsOld) {
    struct Row {
        const char* name;
        double pause;
        bool asksOld;
    };
    // Both pauses begin at 10:00:25. The short one ends at 10:00:29 with the data of "old" 29 s
    // old; the long one ends at 10:00:31 with it 31 s old. "recent" was fetched at 10:00:20 and is
    // at most 11 s old, so it is not asked in either row.
    const Row rows[] = {{"a 4 s pause", 4, false}, {"a 6 s pause", 6, true}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Turns the clock back for the second row. That works because the row before waited until
        // its scheduler had left no deadline behind.
        clock->set(start);
        log.clear();
        // In manual mode only a request fetches "old" again; "recent" comes due
        // every 20 s of its own accord.
        auto old = FakeLiveSource::make({.id = "old", .kinds = liveOnly});
        auto recent =
            FakeLiveSource::make({.id = "recent", .kinds = liveOnly, .pollPolicy = PollPolicy::constant(20)});
        auto scheduler = make({old, recent}, RefreshMode::manual);
        scheduler->start();
        log.waitFor(1);
        ASSERT_TRUE(clock->waitForDeadlines({at(10, 0, 20)}));
        clock->advanceToNextDeadline();
        EXPECT_EQ(log.waitFor(2).fetched, (Fetched{{"recent", liveOnly}}));
        ASSERT_TRUE(clock->waitForDeadlines({at(10, 0, 40)}));

        clock->set(at(10, 0, 25)); // "old" fetched 25 s ago, "recent" 5 s ago
        scheduler->setPaused(true);
        const FeedSnapshot paused = log.waitFor(3);
        EXPECT_TRUE(paused.isPaused);
        EXPECT_TRUE(paused.fetched.empty());
        ASSERT_TRUE(clock->waitForDeadlines({})); // the loop waits for a command alone

        clock->advance(row.pause);
        scheduler->setPaused(false);
        // The resume emits a snapshot of its own in both rows; a fetch, if there is one, follows
        // as number 5.
        EXPECT_FALSE(log.waitFor(4).isPaused);
        if (row.asksOld) {
            EXPECT_EQ(log.waitFor(5).fetched, (Fetched{{"old", liveOnly}}));
            EXPECT_EQ(old->plans(),
                      (std::vector{FetchPlan::covering(liveOnly), FetchPlan::covering(liveOnly)}));
        }
        // The pause did not shift the date of "recent": it is still 20 s after its fetch at
        // 10:00:20. "old" adds no date in manual mode, even when just fetched.
        ASSERT_TRUE(clock->waitForDeadlines({at(10, 0, 40)}));
        EXPECT_EQ(old->fetchCount(), row.asksOld ? 2u : 1u);
        EXPECT_EQ(recent->fetchCount(), 2u);
        EXPECT_EQ(log.count(), row.asksOld ? 5u : 4u);
        scheduler.reset();
        ASSERT_TRUE(clock->waitForDeadlines({}));
    }
}

TEST_F(SchedulerTest, WhilePausedPassesFetchNothingAndARefreshWaitsForTheResume) {
    auto source = FakeLiveSource::make({.id = "a"});
    auto scheduler = make({source}, RefreshMode::every5Minutes);
    step(scheduler);
    scheduler->setPaused(true);
    scheduler->setPaused(true);
    scheduler->refreshNow();
    clock->set(at(11));
    // An hour has passed and the live kind is long due, yet the paused pass asks nothing and names
    // no next date. It still counts as a pass.
    EXPECT_EQ(step(scheduler), std::nullopt);
    EXPECT_EQ(passes(scheduler), 2);
    EXPECT_EQ(source->fetchCount(), 1u);
    EXPECT_EQ(log.count(), 2u); // one for the pause, however often it was set

    scheduler->report();
    const FeedSnapshot reported = log.waitFor(3);
    EXPECT_TRUE(reported.isPaused);
    EXPECT_TRUE(reported.fetched.empty());

    scheduler->setPaused(false);
    step(scheduler);
    // The refresh asked for during the pause was kept, and the first pass after the resume carries
    // it out for every kind.
    EXPECT_EQ(source->plans().back(), FetchPlan::everything());
    EXPECT_EQ(log.last().fetched, (Fetched{{"a", everyKind}}));
    EXPECT_FALSE(log.last().isPaused);
}

TEST_F(SchedulerTest, SettingAValueItAlreadyHasNeitherWakesNorEmits) {
    auto source = FakeLiveSource::make({.id = "a", .kinds = liveOnly});
    source->setReply({{item("x", "a")}});
    auto scheduler = make({source}, RefreshMode::every5Minutes);
    scheduler->start();
    log.waitFor(1);
    ASSERT_TRUE(clock->waitForDeadlines({at(10, 5)}));
    scheduler->setMode(RefreshMode::every5Minutes);
    scheduler->setLowPower(false);
    scheduler->setPaused(false);
    // This set does differ from the one before, yet it needs no new pass either: muting takes
    // effect when the next snapshot is composed.
    scheduler->setMutedChanges({ChangeKind("cricket.wicket")});
    // Reading the pass count waits for the four commands above, so the checks below cannot run
    // ahead of them.
    EXPECT_EQ(passes(scheduler), 1);
    EXPECT_EQ(log.count(), 1u);
    EXPECT_EQ(clock->deadlines(), std::vector{at(10, 5)});

    // A real change wakes it: the live kind is due again within the minute.
    scheduler->setMode(RefreshMode::everyMinute);
    // Counted from the fetch at 10:00, one minute gives 10:01. The second pass only works out that
    // new date, as nothing is due yet.
    ASSERT_TRUE(clock->waitForDeadlines({at(10, 1)}));
    EXPECT_EQ(passes(scheduler), 2);
}

TEST_F(SchedulerTest, StartingTwiceRunsOneLoopAndAStoppedLoopCanBeStartedAgain) {
    auto source = FakeLiveSource::make({.id = "a", .kinds = liveOnly});
    source->setReply({{item("x", "a")}});
    auto scheduler = make({source}, RefreshMode::every5Minutes);
    scheduler->start();
    scheduler->start();
    log.waitFor(1);
    ASSERT_TRUE(clock->waitForDeadlines({at(10, 5)}));
    // A second loop would have added a pass of its own.
    EXPECT_EQ(passes(scheduler), 1);
    EXPECT_EQ(source->fetchCount(), 1u);

    scheduler->stop();
    ASSERT_TRUE(clock->waitForDeadlines({}));
    clock->set(at(10, 6)); // due, but nothing runs
    EXPECT_EQ(passes(scheduler), 1);

    scheduler->start();
    // The date missed at 10:05 is made up for as soon as the loop runs again, and the next one is
    // counted from this fetch: 10:06 plus five minutes.
    EXPECT_EQ(log.waitFor(2).date, at(10, 6));
    ASSERT_TRUE(clock->waitForDeadlines({at(10, 11)}));
    EXPECT_EQ(source->fetchCount(), 2u);
}

TEST_F(SchedulerTest, StoppingDuringAFetchCancelsItRecordsTheFailureAndFetchesNothingMore) {
    auto primary = FakeLiveSource::make({.id = "primary", .kinds = liveOnly});
    auto standby =
        FakeLiveSource::make({.id = "standby", .kinds = liveOnly, .standbyFor = SourceID("primary")});
    const auto gate = std::make_shared<ReplyGate>();
    primary->holdFetches(gate);
    auto scheduler = make({primary, standby}, RefreshMode::every5Minutes);
    scheduler->start();
    // Stopping before the fetch has begun would leave nothing to cancel, so the test waits for it
    // first.
    ASSERT_TRUE(primary->waitForFetches(1));

    scheduler->stop();
    const FeedSnapshot snapshot = log.waitFor(1);
    EXPECT_EQ(snapshot.sources.at("primary").lastError, "cancelled");
    // A cancelled fetch backs off like any other first failure: 15 s from 10:00.
    EXPECT_EQ(snapshot.sources.at("primary").retryAt, at(10, 0, 15));
    EXPECT_EQ(gate->waiting(), 0u);
    // The primary failed before it ever delivered, yet a stopped loop asks no standby.
    EXPECT_EQ(passes(scheduler), 1);
    EXPECT_EQ(clock->sleeperCount(), 0u);
    EXPECT_EQ(standby->fetchCount(), 0u);
    EXPECT_EQ(log.count(), 1u);
}

// Counts down when the object it is attached to is destroyed.
struct Released {
    std::promise<void> promise;
    // Declared after the promise because its initializer takes the future from it.
    std::future<void> future = promise.get_future();
    // Waits up to 10 s, since the last owner may let go on another thread a little after the
    // handle is gone.
    bool happened() { return future.wait_for(10s) == std::future_status::ready; }
};

TEST_F(SchedulerTest, ReleasingTheHandleEndsAPausedOrBusySchedulerWithItsSourcesAndItems) {
    for (const bool busy : {false, true}) {
        SCOPED_TRACE(busy ? "fetch in flight" : "paused");
        Released sourceGone, itemGone;
        std::weak_ptr<FakeLiveSource> weakSource;
        const auto gate = std::make_shared<ReplyGate>();
        {
            // Built with its own deleter, which signals only after the delete, so a ready future
            // means the destructor has finished. The item below is built the same way.
            std::shared_ptr<FakeLiveSource> source(new FakeLiveSource({.id = "a"}), [&](FakeLiveSource* s) {
                delete s;
                sourceGone.promise.set_value();
            });
            weakSource = source;
            source->setReply({{LiveItemPtr(new TestItem({.id = "x", .source = "a", .updatedAt = start}),
                                           [&](const TestItem* i) {
                                               delete i;
                                               itemGone.promise.set_value();
                                           })}});
            auto scheduler = make({source}, RefreshMode::every5Minutes);
            // From here on the test keeps only a weak pointer, so the source lives just as long as
            // the scheduler keeps it.
            source.reset();
            scheduler->start();
            log.waitFor(1);
            if (busy) {
                weakSource.lock()->holdFetches(gate);
                scheduler->refreshNow();
                ASSERT_TRUE(gate->waitForWaiting(1));
            } else {
                scheduler->setPaused(true);
                log.waitFor(2);
                ASSERT_TRUE(clock->waitForDeadlines({}));
            }
            // The recorded snapshots hold the item too and would keep it alive. An empty log also
            // lets the last check count only what arrives after the release.
            log.clear();
            // `scheduler` goes here.
        }
        EXPECT_TRUE(sourceGone.happened());
        EXPECT_TRUE(itemGone.happened());
        EXPECT_EQ(gate->waiting(), 0u);
        EXPECT_EQ(clock->sleeperCount(), 0u);
        EXPECT_EQ(log.count(), 0u); // nothing reaches a handler whose owner let go
    }
}

TEST_F(SchedulerTest, AHandlerThatThrowsIsLoggedAndTheLoopGoesOn) {
    testing::LogCapture logs;
    auto scheduler = make({}, RefreshMode::every5Minutes, 60);
    auto forward = log.handler();
    // Forwards before it throws, so the log still receives each snapshot and the test can follow
    // the loop.
    scheduler->setHandler([forward](FeedSnapshot snapshot) {
        forward(std::move(snapshot));
        throw std::runtime_error("handler broke");
    });
    scheduler->report();
    scheduler->start();
    log.waitFor(1);
    ASSERT_TRUE(clock->waitForDeadlines({at(10, 1)}));
    clock->advanceToNextDeadline();
    // Waiting for the second snapshot also makes sure that the first failure has been logged.
    EXPECT_EQ(log.waitFor(2).date, at(10, 1));
    const std::vector<std::string> messages = logs.messages(LogCategory::feed);
    ASSERT_FALSE(messages.empty());
    // The message names the type of the exception and leaves out its text.
    EXPECT_EQ(messages[0], "Snapshot handler failed: std::runtime_error");
}

TEST_F(SchedulerTest, RefusesSourcesItCannotKeepApart) {
    const auto a = FakeLiveSource::make({.id = "a"});
    // Builds valid options anew for each case, so that a single spoiled field is what create()
    // refuses: a source given twice, a null source, no clock, or a re-emit period of 0.
    const auto options = [&](std::vector<LiveSourcePtr> sources) {
        return Scheduler::Options{
            .sources = std::move(sources), .mode = RefreshMode::live, .clock = clock, .calendar = utc()};
    };
    EXPECT_THROW(Scheduler::create(options({a, a})), std::invalid_argument);
    EXPECT_THROW(Scheduler::create(options({nullptr})), std::invalid_argument);
    auto withoutClock = options({a});
    withoutClock.clock = nullptr;
    EXPECT_THROW(Scheduler::create(std::move(withoutClock)), std::invalid_argument);
    auto recomposingAtOnce = options({a});
    recomposingAtOnce.recomposeEvery = 0;
    EXPECT_THROW(Scheduler::create(std::move(recomposingAtOnce)), std::invalid_argument);
}

// Both ends are allowed. The fixture above fixes the draw at 1.0 to get exact back-offs; here the
// default generator is checked for its range alone.
TEST(SchedulerJitter, DrawsWithinZeroToOne) {
    const Scheduler::Jitter jitter = Scheduler::defaultJitter();
    for (int i = 0; i < 1000; ++i) {
        const double draw = jitter();
        ASSERT_GE(draw, 0.0);
        ASSERT_LE(draw, 1.0);
    }
}

} // namespace
} // namespace corvane
