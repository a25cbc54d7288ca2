/*
 * Checks the daily request estimate and the sentence that reports it. A table row gives the
 * refresh mode, policy, fetch kinds, live hours and cost per fetch; the expected total adds the
 * live kind's polls in live and idle hours to the polls of the other kinds, weighted by cost. The
 * sentence is checked separately under a German locale.
 */
#include "engine/scheduling/QuotaEstimate.h"

#include "tests/support/ProcessLocaleGuard.h"

#include <gtest/gtest.h>

#include <cmath>

namespace corvane {
namespace {

using K = FetchKind;

int64_t costOne(FetchKind) {
    return 1;
}

// Sets idle explicitly, so the totals below don't depend on the policy's default for it. Live
// hours still follow the mode.
PollPolicy withIdle(double idle) {
    PollPolicy policy;
    policy.idle = idle;
    return policy;
}

TEST(QuotaEstimate, RequestsPerDay) {
    const auto tables = [](FetchKind kind) -> int64_t {
        return kind == K::reference ? 2 : 1;
    };
    PollPolicy halfDayTables;
    halfDayTables.reference = 172800; // half a fetch a day, rounded away from zero
    struct Row {
        const char* name;
        RefreshMode mode;
        PollPolicy policy;
        std::set<K> kinds;
        double liveHours;
        std::function<int64_t(FetchKind)> cost;
        int64_t expected;
    };
    // Live hours are clamped to 0..24 and the rest of the day counts at idle: 8 hours at 300 s
    // give 96 polls and 16 at 3600 s give 16, so 112. In the row with costs, live gives 480 + 22,
    // upcoming 24, and four reference fetches at cost 2 give 8. A constant 57600 s makes 1.5
    // fetches, rounded to 2. An interval of 0 or less adds nothing, but the live hours still
    // count: 96 with the negative idle.
    const Row rows[] = {
        {"every 5 minutes, 8 live hours",
         RefreshMode::every5Minutes,
         withIdle(3600),
         {K::live},
         8,
         costOne,
         112},
        {"manual polls only at idle", RefreshMode::manual, withIdle(3600), {K::live}, 8, costOne, 16},
        {"30 live hours count as 24",
         RefreshMode::every5Minutes,
         withIdle(3600),
         {K::live},
         30,
         costOne,
         288},
        {"negative live hours count as 0",
         RefreshMode::every5Minutes,
         withIdle(3600),
         {K::live},
         -3,
         costOne,
         24},
        {"NaN live hours count as 0",
         RefreshMode::live,
         withIdle(3600),
         {K::live},
         std::nan(""),
         costOne,
         24},
        {"every kind with costs",
         RefreshMode::live,
         PollPolicy(),
         {K::live, K::upcoming, K::reference},
         2,
         tables,
         480 + 22 + 24 + 8},
        {"constant interval, whatever the mode",
         RefreshMode::manual,
         PollPolicy::constant(600),
         {K::live, K::upcoming},
         8,
         costOne,
         288},
        {"constant interval rounds",
         RefreshMode::live,
         PollPolicy::constant(57600),
         {K::live},
         0,
         costOne,
         2},
        {"a half rounds away from zero", RefreshMode::live, halfDayTables, {K::reference}, 0, costOne, 1},
        {"a constant interval of 0 adds nothing",
         RefreshMode::live,
         PollPolicy::constant(0),
         {K::live},
         8,
         costOne,
         0},
        {"a negative idle adds nothing",
         RefreshMode::every5Minutes,
         withIdle(-60),
         {K::live},
         8,
         costOne,
         96},
        {"no kinds", RefreshMode::live, PollPolicy(), {}, 8, costOne, 0},
        {"too many to count saturates",
         RefreshMode::live,
         PollPolicy::constant(1e-300),
         {K::live},
         0,
         costOne,
         INT64_MAX},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(QuotaEstimate::requestsPerDay(row.mode, row.policy, row.kinds, row.liveHours, row.cost),
                  row.expected);
    }
}

TEST(QuotaEstimate, SentenceUsesPlainDigits) {
    // German formatting groups thousands with a dot, so digits taken from the locale would read
    // 1.200 and fail here.
    const testing::ProcessLocaleGuard german("de_DE.UTF-8");
    EXPECT_EQ(QuotaEstimate::sentence(1200, 2500, "Upstox"),
              "Your settings use about 1200 of 2500 Upstox requests/day.");
    EXPECT_EQ(QuotaEstimate::sentence(0, 100, "OpenF1"),
              "Your settings use about 0 of 100 OpenF1 requests/day.");
}

} // namespace
} // namespace corvane
