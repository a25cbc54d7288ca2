/*
 * Exercises the planner that decides which source fetches which kinds, and when. Tests register
 * sources, feed outcomes in through recordSuccess and recordFailure, then ask for intervals, due
 * dates, batched fetches, the next wake-up and whether a standby steps in. The outcomes build up a
 * per-source runtime of items, last fetches, failures, requests and pending confirmations, and the
 * later answers are derived from it. Time is passed in as an argument and budgets are handed over
 * per call, so the order of the recorded outcomes and the instants given decide each result.
 */
#include "engine/scheduling/SchedulePlanner.h"

#include "engine/async/Async.h"
#include "engine/http/SourceError.h"
#include "tests/support/TestDay.h"
#include "tests/support/TestItem.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace corvane {
namespace {

using testing::at;
using testing::everyKind;
using testing::TestItem;
using testing::utc;

const SourceID primary{"primary"};
const SourceID standby{"standby"};

// These three builders pair an activity with a typical rule: live items follow the mode unless
// told otherwise, scheduled ones carry a fixed long interval, and finished ones are to be fetched
// once more. The once rule matters below, because a finished item without it earns no confirming
// fetch.
ItemFacts live(const std::string& id, CadenceRule rule = CadenceRule::mode()) {
    return ItemFacts(id, Activity::live(), rule);
}
ItemFacts scheduled(const std::string& id, Instant start) {
    return ItemFacts(id, Activity::scheduled(start), CadenceRule::fixed(PollPolicy::defaultScheduledLater));
}
ItemFacts finished(const std::string& id, Instant when) {
    return ItemFacts(id, Activity::finished(when), CadenceRule::once());
}

// Builds the pointer without throwing, in the form recordFailure and errorText take.
std::exception_ptr networkError() {
    return std::make_exception_ptr(SourceError::network("down"));
}

QuotaBudget budget(RateLimit limits, Instant now) {
    return QuotaBudget(limits, utc(), std::nullopt, now);
}

// With no entry for a source, no quota delays or trims its fetches, so tests using this see the
// pure schedule.
const SchedulePlanner::Budgets noBudgets{};

// A planner with one primary source serving every kind.
SchedulePlanner plannerWith(RefreshMode mode, PollPolicy policy = PollPolicy::standard(),
                            std::set<FetchKind> kinds = everyKind) {
    SchedulePlanner planner(mode);
    planner.register_(primary, std::move(kinds), std::move(policy), std::nullopt);
    return planner;
}

// The live interval is the smallest one the facts' rules ask for, capped at idle. The mode rule
// gives the mode's pace, atLeast takes the larger of its own value and that pace, and fixed
// ignores the pace. So atLeast(120) gives 300 at every 5 minutes but 120 in live mode, where the
// pace is 15 s. Manual mode yields no interval even for a fixed rule, and low power raises a short
// result to 300.
TEST(SchedulePlanner, LiveIntervalComesFromTheLiveFactsTheModeAndLowPower) {
    struct Row {
        const char* name;
        RefreshMode mode;
        bool lowPower;
        std::vector<ItemFacts> facts;
        std::optional<double> expected;
    };
    const Row rows[] = {
        {"rule mode", RefreshMode::every5Minutes, false, {live("a")}, 300},
        {"atLeast below the mode",
         RefreshMode::every5Minutes,
         false,
         {live("a", CadenceRule::atLeast(120))},
         300},
        {"atLeast above the mode", RefreshMode::live, false, {live("a", CadenceRule::atLeast(120))}, 120},
        {"fixed, every 5 minutes",
         RefreshMode::every5Minutes,
         false,
         {live("a", CadenceRule::fixed(30))},
         30},
        {"fixed, live", RefreshMode::live, false, {live("a", CadenceRule::fixed(30))}, 30},
        {"fixed, manual", RefreshMode::manual, false, {live("a", CadenceRule::fixed(30))}, std::nullopt},
        {"the smallest rule wins",
         RefreshMode::every15Minutes,
         false,
         {live("a"), live("b", CadenceRule::fixed(40))},
         40},
        {"only once and never: idle",
         RefreshMode::every5Minutes,
         false,
         {finished("a", at(9)), live("b", CadenceRule::never())},
         3600},
        {"no facts: idle", RefreshMode::live, false, {}, 3600},
        {"a fixed rule above idle is capped",
         RefreshMode::live,
         false,
         {live("a", CadenceRule::fixed(7200))},
         3600},
        {"low power floors a short interval", RefreshMode::live, true, {live("a")}, 300},
        {"low power leaves idle", RefreshMode::live, true, {}, 3600},
        {"a start already passed polls at the mode's pace",
         RefreshMode::everyMinute,
         false,
         {scheduled("a", at(9, 50))},
         60},
        {"a start ahead does not", RefreshMode::everyMinute, false, {scheduled("a", at(10, 10))}, 3600},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        SchedulePlanner planner = plannerWith(row.mode);
        planner.lowPower = row.lowPower;
        // Facts are recorded at nine but the interval is asked for at ten. A start at 9:50 was
        // still ahead when recorded and has passed by the question, so the answer must depend on
        // the instant given and not on the time of recording.
        planner.recordSuccess(primary, everyKind, row.facts, at(9));
        EXPECT_EQ(planner.interval(FetchKind::live, primary, at(10)), row.expected);
    }
}

// The short upcoming interval applies while a start is more than 0 and at most 1800 s ahead. The
// far edge is included, so 1800 gives 300 and 1801 gives 3600; a start at this very instant no
// longer counts as upcoming.
TEST(SchedulePlanner, UpcomingIntervalShortensWhileSomethingStartsSoon) {
    struct Row {
        const char* name;
        double startsIn;
        double expected;
    };
    const Row rows[] = {
        {"20 minutes ahead", 1200, 300},
        {"exactly the window ahead", 1800, 300},
        {"one second beyond the window", 1801, 3600},
        {"starting now", 0, 3600},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        SchedulePlanner planner = plannerWith(RefreshMode::every5Minutes);
        planner.lowPower = true; // never floors the upcoming kind
        planner.recordSuccess(primary, {FetchKind::upcoming}, {scheduled("a", at(10) + row.startsIn)}, at(9));
        EXPECT_EQ(planner.interval(FetchKind::upcoming, primary, at(10)), row.expected);
    }
    // Manual mode removes the interval of the reference kind too. Changing the mode takes effect
    // on the next question, with nothing to register or record again.
    SchedulePlanner planner = plannerWith(RefreshMode::manual);
    EXPECT_EQ(planner.interval(FetchKind::reference, primary, at(10)), std::nullopt);
    planner.mode = RefreshMode::live;
    EXPECT_EQ(planner.interval(FetchKind::reference, primary, at(10)), PollPolicy::defaultReference);
}

// The due date is the last fetch plus the interval, moved forward by whichever event comes first.
// From a fetch at 10:00 with 300 s that is 10:05; a start at 10:02 pulls it there, and an item
// awaiting confirmation asks for a fetch after 60 s. A start at 9:58 was already covered by the
// fetch, so it pulls nothing.
TEST(SchedulePlanner, LiveDueDateIsPulledEarlierByStartsAndConfirmations) {
    struct Row {
        const char* name;
        std::vector<ItemFacts> facts;
        std::set<std::string> awaiting;
        Instant expected;
    };
    const Row rows[] = {
        {"the interval", {live("a")}, {}, at(10, 5)},
        {"a start after the last fetch", {live("a"), scheduled("b", at(10, 2))}, {}, at(10, 2)},
        {"a start before the last fetch", {live("a"), scheduled("b", at(9, 58))}, {}, at(10, 5)},
        {"an item awaiting confirmation", {live("a")}, {"a"}, at(10, 1)},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        SchedulePlanner planner = plannerWith(RefreshMode::every5Minutes);
        planner.recordSuccess(primary, {FetchKind::live, FetchKind::upcoming}, row.facts, at(10));
        // Set directly, so the row tests the pull alone and not the change from live to finished
        // that normally fills this set.
        planner.sources.at(primary).awaitingConfirmation = row.awaiting;
        EXPECT_EQ(planner.due(FetchKind::live, primary, at(10), noBudgets), row.expected);
    }
}

// At 10:00 a start at 11:00 is outside the 1800 s window, so the plain interval of an hour would
// run right up to the start. The due date is therefore pulled to 10:30, where the shorter interval
// begins to apply.
TEST(SchedulePlanner, UpcomingDueDateIsPulledToTheStartingSoonEdge) {
    SchedulePlanner planner = plannerWith(RefreshMode::every5Minutes);
    planner.recordSuccess(primary, {FetchKind::upcoming}, {scheduled("a", at(11))}, at(10));
    EXPECT_EQ(planner.due(FetchKind::upcoming, primary, at(10), noBudgets), at(10, 30));

    // With both intervals an hour, a start 20 minutes after the fetch: its edge lies
    // before the fetch, so only a source without the live kind is pulled to the start.
    PollPolicy flat;
    // Equal intervals inside and outside the window leave the pull to the start as the sole
    // possible difference between the two runs. The edge for a 10:20 start is 9:50. A source that
    // serves live is already woken at the start by that kind, so its upcoming kind can wait until
    // 11:00.
    flat.startingSoon = 3600;
    for (const bool servesLive : {false, true}) {
        SCOPED_TRACE(servesLive ? "serves live" : "no live kind");
        std::set<FetchKind> kinds{FetchKind::upcoming};
        if (servesLive)
            kinds.insert(FetchKind::live);
        SchedulePlanner other = plannerWith(RefreshMode::every5Minutes, flat, kinds);
        other.recordSuccess(primary, {FetchKind::upcoming}, {scheduled("a", at(10, 20))}, at(10));
        EXPECT_EQ(other.due(FetchKind::upcoming, primary, at(10), noBudgets),
                  servesLive ? at(11) : at(10, 20));
    }
}

// A constant policy overrides everything else that shapes the schedule. Low power would otherwise
// raise the 2 s, manual mode would remove the interval, and the start one second after the fetch
// would pull the live date to 10:00:01. All kinds must still come due at 10:00:02.
TEST(SchedulePlanner, AConstantIntervalHoldsInEveryModeWithNothingPulledEarlier) {
    for (const RefreshMode mode : allRefreshModes) {
        SCOPED_TRACE(rawValue(mode));
        SchedulePlanner planner = plannerWith(mode, PollPolicy::constant(2));
        planner.lowPower = true;
        planner.recordSuccess(primary, everyKind, {scheduled("a", at(10, 0, 1)), live("b")}, at(10));
        planner.sources.at(primary).awaitingConfirmation = {"b"};
        for (const FetchKind kind : allFetchKinds) {
            SCOPED_TRACE(rawValue(kind));
            EXPECT_EQ(planner.interval(kind, primary, at(10)), 2);
            EXPECT_EQ(planner.due(kind, primary, at(10), noBudgets), at(10, 0, 2));
        }
    }
}

// A kind never fetched is due at once even in manual mode; otherwise a new source would stay
// empty. After that, time alone makes nothing due, so there is no wake-up either, and a kind comes
// due again through a request.
TEST(SchedulePlanner, ManualModeFetchesOnlyWhatWasNeverFetchedOrIsRequested) {
    SchedulePlanner planner = plannerWith(RefreshMode::manual);
    EXPECT_EQ(planner.due(FetchKind::live, primary, at(10), noBudgets), at(10));
    planner.recordSuccess(primary, everyKind, {live("a")}, at(10));
    for (const FetchKind kind : allFetchKinds)
        EXPECT_EQ(planner.due(kind, primary, at(11), noBudgets), std::nullopt);
    EXPECT_EQ(planner.nextWake(at(11), noBudgets), std::nullopt);

    // The last live fetch is an hour old, well past the 30 s minimum age, so the request is
    // accepted and the kind is due at the instant asked about. Upcoming was not requested and
    // stays undated.
    planner.requestLive(30, at(11));
    EXPECT_EQ(planner.due(FetchKind::live, primary, at(11), noBudgets), at(11));
    EXPECT_EQ(planner.due(FetchKind::upcoming, primary, at(11), noBudgets), std::nullopt);
    planner.request({FetchKind::reference});
    EXPECT_EQ(planner.fetches(at(11), noBudgets),
              (SchedulePlanner::Fetches{{primary, {FetchKind::live, FetchKind::reference}}}));
}

// The block belongs to the source and not to one kind: none of the three has been fetched, so all
// would be due at once, yet all wait for the same instant. The server's retry time of 120 s is
// used as it stands, even with the jitter argument at 1, while the first network failure waits 15
// s.
TEST(SchedulePlanner, AFailureBacksEveryKindOffUntilASuccess) {
    struct Row {
        const char* name;
        std::exception_ptr error;
        Instant blockedUntil;
        std::string text;
    };
    const Row rows[] = {
        {"network, full jitter", networkError(), at(10, 0, 15), "network(\"down\")"},
        {"rate limited for two minutes", std::make_exception_ptr(SourceError::rateLimited(120)), at(10, 2),
         "rateLimited(retryAfter: Optional(120.0))"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        SchedulePlanner planner = plannerWith(RefreshMode::live);
        planner.request({FetchKind::live});
        planner.recordFailure(primary, row.error, at(10), 1);
        const SourceRuntime& runtime = planner.sources.at(primary);
        EXPECT_EQ(runtime.failures, 1);
        EXPECT_EQ(runtime.blockedUntil, row.blockedUntil);
        EXPECT_EQ(runtime.lastError, row.text);
        EXPECT_TRUE(runtime.requested.contains(FetchKind::live)); // a failure clears no request
        for (const FetchKind kind : allFetchKinds)
            EXPECT_EQ(planner.due(kind, primary, at(10), noBudgets), row.blockedUntil);
        // One second before the shorter of the two blocks ends, so nothing may be fetched in
        // either row.
        EXPECT_TRUE(planner.fetches(at(10, 0, 14), noBudgets).empty());
        EXPECT_EQ(planner.nextWake(at(10), noBudgets), row.blockedUntil);

        // This success arrives before the block has run out and still lifts it at once, along with
        // the failure count and the error text. It covers live alone, so upcoming, still never
        // fetched, becomes due immediately.
        planner.recordSuccess(primary, {FetchKind::live}, {live("a")}, at(10, 0, 1));
        EXPECT_EQ(planner.sources.at(primary).failures, 0);
        EXPECT_EQ(planner.sources.at(primary).blockedUntil, std::nullopt);
        EXPECT_EQ(planner.sources.at(primary).lastError, std::nullopt);
        EXPECT_EQ(planner.due(FetchKind::upcoming, primary, at(10, 0, 1), noBudgets), at(10, 0, 1));
    }
}

TEST(SchedulePlanner, FetchesBatchKindsDueSoonAndTrimThemToTheQuota) {
    // Intervals of 60, 100 and 200 s, so the last fetches decide the due dates.
    PollPolicy policy;
    policy.idle = 60;
    policy.scheduledLater = 100;
    policy.reference = 200;
    // Gives each kind a last fetch one interval before the wanted due date. Without facts, live
    // runs at idle and upcoming at scheduledLater, so the subtractions match the intervals set
    // above. Three separate successes work because each replaces nothing but the kind it covers.
    auto dueAt = [&](Instant live, Instant upcoming, Instant reference) {
        SchedulePlanner planner = plannerWith(RefreshMode::every5Minutes, policy);
        planner.recordSuccess(primary, {FetchKind::live}, {}, live - 60);
        planner.recordSuccess(primary, {FetchKind::upcoming}, {}, upcoming - 100);
        planner.recordSuccess(primary, {FetchKind::reference}, {}, reference - 200);
        return planner;
    };

    // Live is due now, which starts a batch. Upcoming, 8 s later, is taken along to save a
    // separate fetch, while reference at 11 s is too far off. The next wake-up is still 10:00:08,
    // as it assumes nothing about the batch being sent.
    const SchedulePlanner staggered = dueAt(at(10), at(10, 0, 8), at(10, 0, 11));
    EXPECT_EQ(staggered.fetches(at(10), noBudgets),
              (SchedulePlanner::Fetches{{primary, {FetchKind::live, FetchKind::upcoming}}}));
    EXPECT_EQ(staggered.nextWake(at(10), noBudgets), at(10, 0, 8));

    // Nearness alone starts no batch: at 10:00 all kinds are 5 s away, but none is due yet, so
    // nothing is fetched.
    const SchedulePlanner later = dueAt(at(10, 0, 5), at(10, 0, 5), at(10, 0, 5));
    EXPECT_TRUE(later.fetches(at(10), noBudgets).empty());
    EXPECT_EQ(later.fetches(at(10, 0, 5), noBudgets), (SchedulePlanner::Fetches{{primary, everyKind}}));

    // Two of three requests fall within the last minute, leaving one. The batch of live and
    // upcoming is cut to that size, and live is the kind that is kept.
    QuotaBudget twoUsed = budget(RateLimit{.perMinute = 3}, at(10));
    twoUsed.record(2, at(9, 59, 30));
    const SchedulePlanner::Budgets oneLeft{{primary, twoUsed}};
    EXPECT_EQ(staggered.fetches(at(10), oneLeft), (SchedulePlanner::Fetches{{primary, {FetchKind::live}}}));
}

// A date at or before the instant is work for fetches, not a reason to wake later. Callers
// therefore have to ask for fetches as well: a missing wake-up can mean that something is due
// right now, as at 10:05 here.
TEST(SchedulePlanner, NextWakeCountsOnlyDatesAfterTheInstant) {
    SchedulePlanner planner =
        plannerWith(RefreshMode::every5Minutes, PollPolicy::standard(), {FetchKind::live});
    EXPECT_EQ(planner.nextWake(at(10), noBudgets), std::nullopt); // never fetched: due now
    planner.recordSuccess(primary, {FetchKind::live}, {live("a")}, at(10));
    EXPECT_EQ(planner.nextWake(at(10), noBudgets), at(10, 5));
    EXPECT_EQ(planner.nextWake(at(10, 5), noBudgets), std::nullopt);

    // A quota that can never be met is reported as the distant future.
    const SchedulePlanner::Budgets never{{primary, budget(RateLimit{.perDay = 0}, at(10))}};
    EXPECT_EQ(planner.nextWake(at(10), never), Instant::distantFuture());
    EXPECT_TRUE(planner.fetches(at(10, 5), never).empty());
}

// When a known item goes from live to finished, two things follow: it is put on the list for one
// more live fetch, 60 s later, and the reference kind is requested. The first needs the once rule,
// the second just the end of the event. Seeing the item finished again takes it off the list, so
// confirmation can't repeat forever.
TEST(SchedulePlanner, AKnownItemThatFinishesWaitsForOneConfirmingFetchAndAsksForTheTables) {
    SchedulePlanner planner = plannerWith(RefreshMode::every5Minutes);
    planner.recordSuccess(primary, {FetchKind::live}, {live("a")}, at(10));
    planner.recordSuccess(primary, {FetchKind::live}, {finished("a", at(10, 4))}, at(10, 5));
    const SourceRuntime* runtime = &planner.sources.at(primary);
    EXPECT_EQ(runtime->awaitingConfirmation, std::set<std::string>{"a"});
    EXPECT_EQ(runtime->requested, std::set<FetchKind>{FetchKind::reference});
    EXPECT_EQ(planner.due(FetchKind::live, primary, at(10, 5), noBudgets), at(10, 6));

    planner.recordSuccess(primary, {FetchKind::live}, {finished("a", at(10, 4))}, at(10, 6));
    runtime = &planner.sources.at(primary);
    EXPECT_TRUE(runtime->awaitingConfirmation.empty());
    // With only a finished item left, the live kind falls back to idle.
    EXPECT_EQ(planner.due(FetchKind::live, primary, at(10, 6), noBudgets), at(11, 6));

    // An item first seen finished earns nothing; nor does one whose rule is not once.
    SchedulePlanner fresh = plannerWith(RefreshMode::every5Minutes);
    fresh.recordSuccess(primary, {FetchKind::live}, {live("b")}, at(10));
    // Item "c" was not known before, so its end is not a change the planner has witnessed. Without
    // that condition, a list of old results would trigger extra fetches on the first load.
    fresh.recordSuccess(primary, {FetchKind::live}, {live("b"), finished("c", at(10))}, at(10, 5));
    EXPECT_TRUE(fresh.sources.at(primary).awaitingConfirmation.empty());
    EXPECT_TRUE(fresh.sources.at(primary).requested.empty());
    fresh.recordSuccess(primary, {FetchKind::live},
                        {ItemFacts("b", Activity::finished(at(10, 9)), CadenceRule::never())}, at(10, 10));
    EXPECT_TRUE(fresh.sources.at(primary).awaitingConfirmation.empty());
    // The tables are asked for all the same: the event has ended.
    EXPECT_EQ(fresh.sources.at(primary).requested, std::set<FetchKind>{FetchKind::reference});

    // A fetch that covered the tables already needs no request for them.
    SchedulePlanner covered = plannerWith(RefreshMode::every5Minutes);
    covered.recordSuccess(primary, {FetchKind::live}, {live("a")}, at(10));
    covered.recordSuccess(primary, everyKind, {finished("a", at(10, 4))}, at(10, 5));
    EXPECT_TRUE(covered.sources.at(primary).requested.empty());
}

// Items, fetch times and requests are kept per kind, and a success touches just the kinds it
// covered. The upcoming fetch swaps "b" for "c" and clears its own request, while live keeps its
// item and its 10:00 time, and the reference request stays open.
TEST(SchedulePlanner, ASuccessReplacesOnlyTheKindsItCovered) {
    SchedulePlanner planner = plannerWith(RefreshMode::every5Minutes);
    planner.recordSuccess(primary, everyKind, {live("a"), scheduled("b", at(12))}, at(10));
    planner.request({FetchKind::upcoming, FetchKind::reference});

    planner.recordSuccess(primary, {FetchKind::upcoming}, {finished("c", at(9))}, at(10, 1));
    const SourceRuntime& runtime = planner.sources.at(primary);
    // Both items arrived in one success for all kinds, yet the scheduled "b" is not among the live
    // ones. Reference holds an empty list rather than no entry, so at() finds it.
    EXPECT_EQ(runtime.items.at(FetchKind::live), std::vector{live("a")});
    EXPECT_EQ(runtime.items.at(FetchKind::upcoming), std::vector{finished("c", at(9))});
    EXPECT_TRUE(runtime.items.at(FetchKind::reference).empty());
    EXPECT_EQ(runtime.lastFetch.at(FetchKind::live), at(10));
    EXPECT_EQ(runtime.lastFetch.at(FetchKind::upcoming), at(10, 1));
    EXPECT_EQ(runtime.requested, std::set<FetchKind>{FetchKind::reference});

    planner.recordSuccess(primary, {FetchKind::reference}, {}, at(10, 2));
    EXPECT_TRUE(planner.sources.at(primary).items.at(FetchKind::reference).empty());
    EXPECT_EQ(planner.sources.at(primary).lastFetch.at(FetchKind::reference), at(10, 2));
    EXPECT_TRUE(planner.sources.at(primary).requested.empty());
}

// Two failures take a source down, but one is enough if it never delivered, since there are no
// earlier items to fall back on. A quota hold counts once it lasts longer than 600 s; exactly 600
// is still tolerated. The hold needs no failure at all.
TEST(SchedulePlanner, ASourceIsDownAfterTwoFailuresOneBeforeItDeliveredOrALongQuotaHold) {
    struct Row {
        const char* name;
        bool fetchedBefore;
        int failures;
        std::optional<double> quotaWait; // seconds until the budget allows the next request
        bool expected;
    };
    const Row rows[] = {
        {"healthy", true, 0, std::nullopt, false},
        {"one failure, never delivered", false, 1, std::nullopt, true},
        {"one failure after a success", true, 1, std::nullopt, false},
        {"two failures", true, 2, std::nullopt, true},
        {"quota holds exactly 600 s", true, 0, 600, false},
        {"quota holds 601 s", true, 0, 601, true},
        {"one failure and a long quota hold", true, 1, 900, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        SchedulePlanner planner = plannerWith(RefreshMode::every5Minutes);
        if (row.fetchedBefore)
            planner.recordSuccess(primary, everyKind, {}, at(9));
        for (int i = 0; i < row.failures; ++i)
            planner.recordFailure(primary, networkError(), at(9, 30), 0);
        SchedulePlanner::Budgets budgets;
        if (row.quotaWait) {
            QuotaBudget held = budget(RateLimit{.perHour = 1}, at(10));
            // With one request an hour, the recorded one frees its slot 3600 s later. Placing it
            // that far back from the wanted moment makes the wait exact: for 601 s it lies 2999 s
            // before ten.
            held.record(1, at(10) + *row.quotaWait - 3600);
            budgets.emplace(primary, held);
        }
        EXPECT_EQ(planner.isDown(primary, FetchKind::live, at(10), budgets), row.expected);
    }
    const SchedulePlanner planner =
        plannerWith(RefreshMode::every5Minutes, PollPolicy::standard(), {FetchKind::live});
    // An unknown source, or a kind the source doesn't serve, counts as down, so neither can be
    // relied on to deliver.
    EXPECT_TRUE(planner.isDown(SourceID("unknown"), FetchKind::live, at(10), noBudgets));
    EXPECT_TRUE(planner.isDown(primary, FetchKind::reference, at(10), noBudgets));
}

// Follows a full handover. The standby has never fetched, which would normally make it due at
// once, but it stays silent while the primary is up. One failure is not enough because the primary
// has delivered before; the second brings the standby in for the kinds it serves.
TEST(SchedulePlanner, AStandbyIsCalledOnAndShownOnlyWhileItsPrimaryIsDown) {
    SchedulePlanner planner(RefreshMode::every5Minutes);
    planner.register_(primary, everyKind, PollPolicy::standard(), std::nullopt);
    planner.register_(standby, {FetchKind::live, FetchKind::upcoming}, PollPolicy::standard(), primary);
    planner.recordSuccess(primary, everyKind, {live("a")}, at(10));

    EXPECT_EQ(planner.due(FetchKind::live, standby, at(10), noBudgets), std::nullopt);
    EXPECT_FALSE(planner.isCalledOn(standby, FetchKind::live, at(10), noBudgets));
    EXPECT_TRUE(planner.isCalledOn(primary, FetchKind::live, at(10), noBudgets));
    EXPECT_FALSE(planner.isShown(standby, FetchKind::live, at(10), noBudgets));
    EXPECT_TRUE(planner.isShown(primary, FetchKind::live, at(10), noBudgets));

    planner.recordFailure(primary, networkError(), at(10, 5), 0);
    EXPECT_EQ(planner.due(FetchKind::live, standby, at(10, 5), noBudgets), std::nullopt);
    planner.recordFailure(primary, networkError(), at(10, 6), 0);
    // The primary's live kind passed its own due date at 10:05, so it is the back-off from the
    // failures that keeps it out of this batch.
    EXPECT_EQ(planner.fetches(at(10, 6), noBudgets),
              (SchedulePlanner::Fetches{{standby, {FetchKind::live, FetchKind::upcoming}}}));
    EXPECT_TRUE(planner.isCalledOn(standby, FetchKind::live, at(10, 6), noBudgets));
    EXPECT_FALSE(planner.isCalledOn(standby, FetchKind::reference, at(10, 6), noBudgets));
    // The primary's last items stay on show until the standby has fresher ones.
    EXPECT_TRUE(planner.isShown(primary, FetchKind::live, at(10, 6), noBudgets));
    EXPECT_TRUE(planner.isShown(standby, FetchKind::live, at(10, 6), noBudgets));

    // The switch on screen is made per kind. The standby now has newer live items and replaces the
    // primary there, but it has not fetched upcoming and doesn't serve reference, so the primary's
    // old items remain for both.
    planner.recordSuccess(standby, {FetchKind::live}, {live("a")}, at(10, 7));
    EXPECT_FALSE(planner.isShown(primary, FetchKind::live, at(10, 7), noBudgets));
    EXPECT_TRUE(planner.isShown(primary, FetchKind::upcoming, at(10, 7), noBudgets));
    EXPECT_TRUE(planner.isShown(primary, FetchKind::reference, at(10, 7), noBudgets));
    EXPECT_TRUE(planner.isShown(standby, FetchKind::live, at(10, 7), noBudgets));

    // A single success brings the primary back. The standby is hidden and loses its due dates at
    // once, even for upcoming, which it never fetched.
    planner.recordSuccess(primary, everyKind, {live("a")}, at(10, 8));
    EXPECT_TRUE(planner.isShown(primary, FetchKind::live, at(10, 8), noBudgets));
    EXPECT_FALSE(planner.isShown(standby, FetchKind::live, at(10, 8), noBudgets));
    for (const FetchKind kind : allFetchKinds)
        EXPECT_EQ(planner.due(kind, standby, at(10, 8), noBudgets), std::nullopt);
}

// requestLive passes over sources whose live items are younger than the given age: 20 s is too
// fresh, exactly 30 s is old enough, and never fetched always qualifies. A plain request ignores
// age, so "recent" is asked after all. Both skip kinds that a source doesn't serve.
TEST(SchedulePlanner, RequestsAskOnlyWhatIsOldEnoughAndServed) {
    SchedulePlanner planner(RefreshMode::manual);
    const SourceID recent{"recent"}, old{"old"}, never{"never"}, tables{"tables"};
    for (const auto& id : {recent, old, never})
        planner.register_(id, {FetchKind::live}, PollPolicy::standard(), std::nullopt);
    planner.register_(tables, {FetchKind::reference}, PollPolicy::standard(), std::nullopt);
    planner.recordSuccess(recent, {FetchKind::live}, {}, at(10) - 20);
    planner.recordSuccess(old, {FetchKind::live}, {}, at(10) - 30);

    planner.requestLive(30, at(10));
    EXPECT_TRUE(planner.sources.at(recent).requested.empty());
    EXPECT_EQ(planner.sources.at(old).requested, std::set<FetchKind>{FetchKind::live});
    EXPECT_EQ(planner.sources.at(never).requested, std::set<FetchKind>{FetchKind::live});
    EXPECT_TRUE(planner.sources.at(tables).requested.empty());

    planner.request({FetchKind::live, FetchKind::reference});
    EXPECT_EQ(planner.sources.at(recent).requested, std::set<FetchKind>{FetchKind::live});
    EXPECT_EQ(planner.sources.at(tables).requested, std::set<FetchKind>{FetchKind::reference});
}

// Registering a known source again changes its kinds, policy and standby link but keeps items,
// fetch times, failures and the block. Otherwise a change of settings would lift a back-off or
// cause an immediate refetch. The whole runtime is compared, so any other field that changed would
// show up.
TEST(SchedulePlanner, ReRegisteringKeepsTheStateAndUnknownSourcesAnswerNothing) {
    SchedulePlanner planner = plannerWith(RefreshMode::every5Minutes);
    planner.recordSuccess(primary, everyKind, {live("a")}, at(10));
    planner.recordFailure(primary, networkError(), at(10, 1), 0);
    const SourceRuntime before = planner.sources.at(primary);

    planner.register_(primary, {FetchKind::live}, PollPolicy::constant(5), standby);
    SourceRuntime expected = before;
    expected.kinds = {FetchKind::live};
    expected.policy = PollPolicy::constant(5);
    expected.standbyFor = standby;
    EXPECT_EQ(planner.sources.at(primary), expected);

    const SourceID unknown{"unknown"};
    planner.remove(primary);
    EXPECT_TRUE(planner.sources.empty());
    // Results can still arrive for a source that has been removed. Recording them must not create
    // an entry, or the source would come back without kinds or policy.
    planner.recordSuccess(unknown, everyKind, {live("a")}, at(10));
    planner.recordFailure(unknown, networkError(), at(10), 0);
    EXPECT_TRUE(planner.sources.empty());
    EXPECT_EQ(planner.interval(FetchKind::live, unknown, at(10)), std::nullopt);
    EXPECT_EQ(planner.due(FetchKind::live, unknown, at(10), nullptr), std::nullopt);
    EXPECT_FALSE(planner.isCalledOn(unknown, FetchKind::live, at(10), noBudgets));
    EXPECT_FALSE(planner.isShown(unknown, FetchKind::live, at(10), noBudgets));
}

// Stretching spreads the last requests over the rest of the day: from 10:00 to midnight is 50400
// s, far beyond the idle cap, where the plain interval is 15 s. A start is a fixed moment and is
// not stretched, so the due date is 10:02 instead of midnight. Without a budget the date is
// 10:00:15.
TEST(SchedulePlanner, DailyStretchingDelaysTheLiveKindButNeverAPulledDate) {
    SchedulePlanner planner = plannerWith(RefreshMode::live);
    planner.recordSuccess(primary, everyKind, {live("a"), scheduled("b", at(10, 2))}, at(10));
    // 100 a day with 96 used: fewer than five left, so the interval reaches midnight.
    QuotaBudget nearlySpent =
        QuotaBudget(RateLimit{.perDay = 100}, utc(), DailyUsage{"2024-03-09", 96}, at(10));
    EXPECT_EQ(planner.stretchedLiveInterval(primary, at(10), &nearlySpent), at(0) + 86400 - at(10));
    EXPECT_EQ(planner.stretchedLiveInterval(primary, at(10), nullptr), 15);
    EXPECT_EQ(planner.due(FetchKind::live, primary, at(10), &nearlySpent), at(10, 2));
    EXPECT_EQ(planner.due(FetchKind::live, primary, at(10), nullptr), at(10, 0, 15));
}

// Source errors are shown with their values, but other standard exceptions give just their type
// name, so the message "secret" must not appear in the text. A thrown value that is no exception
// object, such as 42, still has to produce a text.
TEST(SchedulePlanner, ErrorTextsNameTheError) {
    EXPECT_EQ(SchedulePlanner::errorText(std::make_exception_ptr(SourceError::http(503))),
              "http(status: 503)");
    EXPECT_EQ(SchedulePlanner::errorText(std::make_exception_ptr(CancellationError())), "cancelled");
    EXPECT_EQ(SchedulePlanner::errorText(std::make_exception_ptr(std::out_of_range("secret"))),
              "std::out_of_range");
    EXPECT_EQ(SchedulePlanner::errorText(std::make_exception_ptr(42)), "unknown error");
}

// A rule the policy lists for the item's source state wins, here 45 s for the break. Without a
// listed state the activity decides, and an interruption gets an atLeast rule.
TEST(ItemFacts, TakeTheRuleThePolicyGivesTheItem) {
    const PollPolicy policy(
        std::map<SourceState, CadenceRule>{{SourceState("sport.break"), CadenceRule::fixed(45)}});
    const auto onBreak = TestItem::make({.id = "a", .sourceState = "sport.break"});
    const auto underway = TestItem::make({.id = "b", .activity = Activity::interrupted("rain")});
    EXPECT_EQ(ItemFacts(*onBreak, policy), ItemFacts("a", Activity::live(), CadenceRule::fixed(45)));
    EXPECT_EQ(ItemFacts(*underway, policy), ItemFacts("b", Activity::interrupted("rain"),
                                                      CadenceRule::atLeast(PollPolicy::interruptedInterval)));
    // Equal facts must hash alike, or lookups in hashed containers would miss them.
    EXPECT_EQ(std::hash<ItemFacts>{}(ItemFacts(*onBreak, policy)),
              std::hash<ItemFacts>{}(ItemFacts("a", Activity::live(), CadenceRule::fixed(45))));
}

} // namespace
} // namespace corvane
