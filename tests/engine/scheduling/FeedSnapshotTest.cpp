/*
 * Checks how items are marked stale or delayed, and how a source's state is summed up for display.
 * Both results are computed from a planner, which holds registrations, successes and failures, and
 * from quota budgets; item marks also need the store's fetch times. A source is registered before
 * its fetches are recorded, and the current time is passed in, so the outcomes do not depend on
 * the clock.
 */
#include "engine/scheduling/FeedSnapshot.h"

#include "engine/http/SourceError.h"
#include "engine/scheduling/SourceStatus.h"
#include "tests/support/TestDay.h"
#include "tests/support/TestItem.h"

#include <gtest/gtest.h>

namespace corvane {

// GoogleTest finds this by argument-dependent lookup in the namespace of SourceStatus, so it has
// to stay outside the unnamed namespace below.
void PrintTo(const SourceStatus& status, std::ostream* out) {
    *out << "SourceStatus{inUse " << status.isInUse << ", error " << status.lastError.value_or("none") << "}";
}

namespace {

using testing::at;
using testing::everyKind;
using testing::TestItem;
using testing::utc;

const SourceID source{"src"};

const Instant now = at(12);

TEST(FeedSnapshot, JudgesItemsStaleAndDelayedByTheirKindsFetchAndTheirOwnAge) {
    struct Row {
        const char* name;
        Activity activity;
        // Seconds before now, like fetchedAgo; it becomes the item's own update time.
        double updatedAgo;
        std::optional<double> fetchedAgo; // of the kind the item is filed under; absent: never
        // Seconds the source is allowed to lag; they extend how old a live item's data may be.
        double latency = 0;
        RefreshMode mode = RefreshMode::every5Minutes;
        // The item's own claim to be stale, which counts even when its fetch is recent.
        bool knownStale = false;
        bool stale = false;
        bool delayed = false;
    };
    const Instant tomorrow = now + 86400;
    // A fetch counts as too old once its age exceeds twice the interval: 2 x 300 = 600 s for live
    // items here, so 601 s is stale, and 2 x 3600 = 7200 s for scheduled ones, so 7200 passes and
    // 7201 does not. Live items are also judged by the age of their data: 1200 s is stale with no
    // latency but not with 900 s. Delayed is separate and begins past 1800 s for live and
    // interrupted items.
    const Row rows[] = {
        {"live, its own data 20 minutes old", Activity::live(), 1200, 10, 0, RefreshMode::every5Minutes,
         false, true, false},
        {"live, its own data older than half an hour", Activity::live(), 1801, 10, 0,
         RefreshMode::every5Minutes, false, true, true},
        {"live, the source's latency covers its age", Activity::live(), 1200, 10, 900,
         RefreshMode::every5Minutes, false, false, false},
        {"live and fresh", Activity::live(), 30, 10, 0, RefreshMode::every5Minutes, false, false, false},
        {"live, its kind fetched 601 s ago", Activity::live(), 30, 601, 0, RefreshMode::every5Minutes, false,
         true, false},
        {"interrupted, measured by the fetch alone", Activity::interrupted("rain"), 1200, 10, 0,
         RefreshMode::every5Minutes, false, false, false},
        {"interrupted for more than half an hour", Activity::interrupted("rain"), 1801, 10, 0,
         RefreshMode::every5Minutes, false, false, true},
        {"scheduled, fetched exactly twice the interval ago", Activity::scheduled(tomorrow), 9000, 7200, 0,
         RefreshMode::every5Minutes, false, false, false},
        {"scheduled, fetched a second more ago", Activity::scheduled(tomorrow), 9000, 7201, 0,
         RefreshMode::every5Minutes, false, true, false},
        {"its kind never fetched", Activity::live(), 0, std::nullopt, 0, RefreshMode::every5Minutes, false,
         true, false},
        {"manual mode has no live interval", Activity::live(), 1200, 10, 0, RefreshMode::manual, false, false,
         false},
        {"manual mode, known stale", Activity::live(), 0, 10, 0, RefreshMode::manual, true, true, false},
        {"finished long ago", Activity::finished(now - 86400), 86400, 10, 0, RefreshMode::every5Minutes,
         false, false, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        PollPolicy policy;
        policy.latency = row.latency;
        // A new planner and store for each row keep one row's fetches from affecting the next.
        SchedulePlanner planner(row.mode);
        planner.register_(source, everyKind, policy, std::nullopt);
        EventStore store;
        const auto item = TestItem::make({.id = "a",
                                          .activity = row.activity,
                                          .source = source,
                                          .updatedAt = now - row.updatedAgo,
                                          .isKnownStale = row.knownStale});
        // Planner and store are told of the same fetch at the same time, under the kind the
        // activity belongs to. A row without a fetch skips both, which leaves the source
        // registered but the kind never fetched, and that alone makes the item stale.
        if (row.fetchedAgo) {
            const std::set<FetchKind> kind{fetchKindFor(row.activity)};
            planner.recordSuccess(source, kind, {ItemFacts(*item, policy)}, now - *row.fetchedAgo);
            store.replace(source, kind, {item}, now - *row.fetchedAgo);
        }
        const FeedSnapshot::Marks marks = FeedSnapshot::judge({item}, now, planner, {}, store);
        EXPECT_EQ(marks.staleIDs.contains("a"), row.stale);
        EXPECT_EQ(marks.delayedIDs.contains("a"), row.delayed);
    }
}

TEST(FeedSnapshot, ItemsOfAnUnknownSourceAreJudgedOnlyByTheirOwnWord) {
    // Nothing is registered, so there is no interval to measure against. Item b, 4000 s old, is
    // delayed by its age but not stale, whereas a registered source with a never fetched kind
    // would make it stale.
    const SchedulePlanner planner(RefreshMode::live);
    const auto knownStale =
        TestItem::make({.id = "a", .source = "gone", .updatedAt = now, .isKnownStale = true});
    const auto old = TestItem::make({.id = "b", .source = "gone", .updatedAt = now - 4000});
    const FeedSnapshot::Marks marks = FeedSnapshot::judge({knownStale, old}, now, planner, {}, EventStore());
    EXPECT_EQ(marks.staleIDs, std::set<std::string>{"a"});
    EXPECT_EQ(marks.delayedIDs, std::set<std::string>{"b"});
}

TEST(FeedSnapshot, AQuotaStretchedLiveIntervalIsTheOneItemsAreJudgedBy) {
    PollPolicy policy;
    SchedulePlanner planner(RefreshMode::live);
    planner.register_(source, everyKind, policy, std::nullopt);
    const auto item = TestItem::make({.id = "a", .source = source, .updatedAt = now - 10});
    planner.recordSuccess(source, {FetchKind::live}, {ItemFacts(*item, policy)}, now - 40);
    EventStore store;
    store.replace(source, {FetchKind::live}, {item}, now - 40);

    // 40 s old against 15 s: stale, unless the daily quota allows only a fetch an hour.
    EXPECT_EQ(FeedSnapshot::judge({item}, now, planner, {}, store).staleIDs, std::set<std::string>{"a"});
    // From noon 43200 s remain. Of the 16 requests four are held back, so 12 fetches are spread
    // over that time, one every 3600 s. Twice that is far above 40 s, and the same item is no
    // longer stale.
    const SchedulePlanner::Budgets budgets{
        {source, QuotaBudget(RateLimit{.perDay = 16}, utc(), DailyUsage{"2024-03-09", 0}, now)}};
    EXPECT_TRUE(FeedSnapshot::judge({item}, now, planner, budgets, store).staleIDs.empty());
}

class SourceStatusTest : public ::testing::Test {
protected:
    const SourceID primary{"primary"};
    const SourceID standby{"standby"};
    SchedulePlanner planner{RefreshMode::every5Minutes};
    SchedulePlanner::Budgets budgets;

    void SetUp() override {
        // The primary does not serve reference while the standby serves every kind; the tests
        // below depend on that difference.
        planner.register_(primary, {FetchKind::live, FetchKind::upcoming}, PollPolicy::standard(),
                          std::nullopt);
        planner.register_(standby, everyKind, PollPolicy::standard(), primary);
    }

    // The result is dereferenced unchecked, so id must be registered. The parameter hides the at()
    // helper inside this method.
    SourceStatus statusOf(const SourceID& id, Instant at) const {
        return *SourceStatus::of(id, at, planner, budgets);
    }
};

TEST_F(SourceStatusTest, ReportsTheLastSuccessErrorAndRetryWhileItLiesAhead) {
    planner.recordSuccess(primary, {FetchKind::live}, {}, at(9));
    planner.recordSuccess(primary, {FetchKind::upcoming}, {}, at(9, 30));
    planner.recordFailure(primary, std::make_exception_ptr(SourceError::rateLimited(60)), at(10, 4), 0);

    const SourceStatus during = statusOf(primary, at(10, 4, 30));
    // The latest success over all kinds is reported: 9:30 from upcoming, not 9:00 from live.
    EXPECT_EQ(during.lastSuccess, at(9, 30));
    EXPECT_EQ(during.lastError, "rateLimited(retryAfter: Optional(60.0))");
    EXPECT_EQ(during.retryAt, at(10, 5));
    EXPECT_EQ(during.desiredInterval, 3600); // no live facts: idle
    EXPECT_EQ(during.liveInterval, 3600);
    EXPECT_EQ(during.remainingToday, std::nullopt);
    EXPECT_EQ(during.standbyFor, std::nullopt);
    EXPECT_TRUE(during.isInUse);
    // The 60 s wait from 10:04 ends at 10:05, and at that very moment the retry no longer lies
    // ahead.
    EXPECT_EQ(statusOf(primary, at(10, 5)).retryAt, std::nullopt);

    EXPECT_EQ(SourceStatus::of(SourceID("unknown"), at(10), planner, budgets), std::nullopt);
    EXPECT_EQ(statusOf(standby, at(10)).lastSuccess, std::nullopt);
}

TEST_F(SourceStatusTest, ADailyLimitNearlySpentStretchesTheLiveIntervalToMidnight) {
    struct Row {
        const char* name;
        int64_t used;
        int64_t remaining;
    };
    // With four or fewer requests left, no fetch can be planned before the day ends, so the
    // interval runs from 10:00 to midnight, 50400 s. Use beyond the limit reports 0 remaining, not
    // a negative number.
    const Row rows[] = {{"96 of 100 used", 96, 4}, {"200 of 100 used", 200, 0}};
    planner.recordSuccess(primary, {FetchKind::live}, {ItemFacts("a", Activity::live(), CadenceRule::mode())},
                          at(10));
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // The second row must overwrite the first row's budget; a plain insert would keep the old
        // one.
        budgets.insert_or_assign(primary, QuotaBudget(RateLimit{.perDay = 100}, utc(),
                                                      DailyUsage{"2024-03-09", row.used}, at(10)));
        const SourceStatus status = statusOf(primary, at(10));
        EXPECT_EQ(status.remainingToday, row.remaining);
        EXPECT_EQ(status.desiredInterval, 300);
        EXPECT_EQ(status.liveInterval, at(0) + 86400 - at(10));
        EXPECT_TRUE(status.isThrottled());
    }
    // About 100000 requests over 50400 s allow a fetch every half second, far shorter than the
    // wanted 300 s, so the quota does not stretch anything.
    budgets.insert_or_assign(
        primary, QuotaBudget(RateLimit{.perDay = 100000}, utc(), DailyUsage{"2024-03-09", 0}, at(10)));
    EXPECT_FALSE(statusOf(primary, at(10)).isThrottled());

    SourceStatus status;
    status.desiredInterval = 300;
    // A difference of up to half a second is not reported as throttling.
    status.liveInterval = 300.5;
    EXPECT_FALSE(status.isThrottled());
    status.liveInterval = 300.6;
    EXPECT_TRUE(status.isThrottled());
}

TEST_F(SourceStatusTest, AStandbyIsInUseOnlyOnceItHasDeliveredAKindItsPrimaryIsDownFor) {
    // A primary is in use even before its first fetch.
    EXPECT_TRUE(statusOf(primary, at(10)).isInUse);
    EXPECT_FALSE(statusOf(standby, at(10)).isInUse); // standing ready
    EXPECT_EQ(statusOf(standby, at(10)).standbyFor, primary);

    // Called on (the primary failed before it ever delivered) but not delivered yet.
    planner.recordFailure(primary, std::make_exception_ptr(SourceError::http(503)), at(10), 0);
    EXPECT_FALSE(statusOf(standby, at(10)).isInUse);

    // A kind the primary never serves does not count.
    planner.recordSuccess(standby, {FetchKind::reference}, {}, at(10, 1));
    EXPECT_FALSE(statusOf(standby, at(10, 1)).isInUse);
    // Live is a kind the primary serves and is down for, so this delivery puts the standby in use.
    planner.recordSuccess(standby, {FetchKind::live}, {}, at(10, 2));
    EXPECT_TRUE(statusOf(standby, at(10, 2)).isInUse);

    // Once the primary delivers again the standby steps back, although its own earlier success
    // remains recorded.
    planner.recordSuccess(primary, {FetchKind::live, FetchKind::upcoming}, {}, at(10, 3));
    EXPECT_FALSE(statusOf(standby, at(10, 3)).isInUse);
    EXPECT_TRUE(statusOf(primary, at(10, 3)).isInUse);
}

TEST_F(SourceStatusTest, ComparesOverEveryField) {
    const SourceStatus status = statusOf(primary, at(10));
    SourceStatus same = status;
    EXPECT_EQ(status, same);
    // The primary starts out in use, so this really changes the copy.
    same.isInUse = false;
    EXPECT_NE(status, same);
}

} // namespace
} // namespace corvane
