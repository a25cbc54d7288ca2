/*
 * Checks how the time until the next poll is chosen. A refresh mode maps to an interval, a cadence
 * rule says how an item relates to that interval, and a policy picks the rule from the source's
 * state first and the item's activity second. After a failure, the backoff works out the wait from
 * the error, the number of failures and a jitter value. All times are in seconds.
 */
#include "engine/source/PollPolicy.h"
#include "engine/http/SourceError.h"
#include "engine/scheduling/Backoff.h"
#include "engine/source/FetchKind.h"
#include "engine/source/RefreshMode.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <unordered_set>

namespace corvane {
namespace {

TEST(RefreshMode, RawNamesAndIntervals) {
    EXPECT_EQ(fromRawValue<RefreshMode>(std::string_view("every5Minutes")), RefreshMode::every5Minutes);
    // Raw lookups report an unknown name as an empty optional, while the JSON decoding below
    // throws for one. Callers must handle each in its own way.
    EXPECT_EQ(fromRawValue<RefreshMode>(std::string_view("")), std::nullopt);
    EXPECT_EQ(fromRawValue<RefreshMode>(std::string_view("Live")), std::nullopt);
    EXPECT_EQ(fromRawValue<FetchKind>(std::string_view("Live")), std::nullopt);
    EXPECT_EQ(encodeJson(RefreshMode::every15Minutes), R"("every15Minutes")");
    EXPECT_EQ(decodeJson<RefreshMode>(R"("manual")"), RefreshMode::manual);
    EXPECT_THROW(decodeJson<RefreshMode>(R"("hourly")"), DecodeError);

    EXPECT_EQ(standardRefreshMode, RefreshMode::every5Minutes);
    // These are in the order of allRefreshModes, from fastest to slowest. Manual comes last and
    // has no interval at all, which is not the same as 0.
    const std::vector<std::optional<double>> expected{15, 60, 300, 900, std::nullopt};
    std::vector<std::optional<double>> intervals;
    for (RefreshMode mode : allRefreshModes)
        intervals.push_back(refreshInterval(mode));
    EXPECT_EQ(intervals, expected);
    EXPECT_EQ(allRefreshModes.front(), RefreshMode::live);
    EXPECT_EQ(allRefreshModes.back(), RefreshMode::manual);
}

TEST(CadenceRule, EqualCaseAndPayload) {
    EXPECT_EQ(CadenceRule::atLeast(120), CadenceRule::atLeast(120.0));
    EXPECT_NE(CadenceRule::atLeast(120), CadenceRule::fixed(120));
    EXPECT_NE(CadenceRule::fixed(30), CadenceRule::fixed(31));
    EXPECT_EQ(CadenceRule::once(), CadenceRule::once());
    EXPECT_NE(CadenceRule::once(), CadenceRule::never());
    // The repeated fixed(30) merges, but atLeast(30) stays apart although its number is the same,
    // so 4 elements become 3.
    const std::unordered_set<CadenceRule> set{CadenceRule::mode(), CadenceRule::fixed(30),
                                              CadenceRule::fixed(30), CadenceRule::atLeast(30)};
    EXPECT_EQ(set.size(), 3u);
    // Whole numbers keep one decimal, and neither 1e6 nor 0.0001 switches to exponent form.
    EXPECT_EQ(CadenceRule::atLeast(120).description(), "atLeast(120.0)");
    EXPECT_EQ(CadenceRule::fixed(21600).description(), "fixed(21600.0)");
    EXPECT_EQ(CadenceRule::fixed(1e6).description(), "fixed(1000000.0)");
    EXPECT_EQ(CadenceRule::atLeast(0.0001).description(), "atLeast(0.0001)");
}

TEST(PollPolicy, AStateRuleOverridesTheActivity) {
    // Only sport.live has a rule here. For it the finished activity is ignored, while sport.break
    // finds no entry and falls back to the activity's rule, once.
    const PollPolicy policy({{SourceState("sport.live"), CadenceRule::fixed(30)}});
    EXPECT_EQ(policy.rule("sport.live", Activity::finished(Instant(5))), CadenceRule::fixed(30));
    EXPECT_EQ(policy.rule("sport.break", Activity::finished(Instant(5))), CadenceRule::once());
    EXPECT_EQ(policy.idle, 3600);
    EXPECT_EQ(policy.constantInterval, std::nullopt);
}

TEST(PollPolicy, ActivitiesSelectTheirRules) {
    PollPolicy custom;
    custom.scheduledLater = 1800;
    custom.reference = 7200;
    struct Row {
        const char* name;
        // Rows refer to their policy instead of copying it, so custom must be filled in before the
        // table and outlive it.
        const PollPolicy& policy;
        Activity activity;
        CadenceRule expected;
    };
    // A reason, even an empty one, makes no difference to the interrupted rule. A scheduled item
    // gets the scheduledLater interval, 3600 by default, and the custom rows show that the numbers
    // are read from the policy asked, not from the standard one.
    const Row rows[] = {
        {"interrupted", PollPolicy::standard(), Activity::interrupted("Rain"), CadenceRule::atLeast(120)},
        {"interrupted, no reason", PollPolicy::standard(), Activity::interrupted(""),
         CadenceRule::atLeast(120)},
        {"scheduled", PollPolicy::standard(), Activity::scheduled(Instant(9)), CadenceRule::fixed(3600)},
        {"finished", PollPolicy::standard(), Activity::finished(Instant(9)), CadenceRule::once()},
        {"live", PollPolicy::standard(), Activity::live(), CadenceRule::mode()},
        {"reference", PollPolicy::standard(), Activity::reference(), CadenceRule::fixed(21600)},
        {"scheduled, this policy's value", custom, Activity::scheduled(Instant(9)), CadenceRule::fixed(1800)},
        {"reference, this policy's value", custom, Activity::reference(), CadenceRule::fixed(7200)},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Neither policy has a rule for this state, so the activity alone decides.
        EXPECT_EQ(row.policy.rule("any.state", row.activity), row.expected);
    }
}

TEST(PollPolicy, StandardAndConstantPolicies) {
    const PollPolicy& standard = PollPolicy::standard();
    EXPECT_TRUE(standard.rules.empty());
    EXPECT_EQ(standard.startingSoonWindow, 1800);
    EXPECT_EQ(standard.startingSoon, 300);
    EXPECT_EQ(standard.scheduledLater, 3600);
    EXPECT_EQ(standard.idle, 3600);
    EXPECT_EQ(standard.reference, 21600);
    EXPECT_EQ(standard.confirmDelay, 60);
    EXPECT_EQ(standard.latency, 0);
    EXPECT_EQ(standard, PollPolicy());
    // The same object is returned on each call, which lets callers keep a reference to it.
    EXPECT_EQ(&standard, &PollPolicy::standard());

    const PollPolicy constant = PollPolicy::constant(2);
    EXPECT_EQ(constant.constantInterval, 2);
    // A constant policy differs from a default one in this field alone.
    PollPolicy expected;
    expected.constantInterval = 2;
    EXPECT_EQ(constant, expected);
    EXPECT_NE(constant, standard);
    EXPECT_NE(PollPolicy({{SourceState("market.open"), CadenceRule::mode()}}), standard);
}

TEST(Backoff, DoublesFromFifteenSecondsToFiveMinutes) {
    const SourceError network = SourceError::network("offline");
    struct Row {
        const char* name;
        int64_t failures;
        double jitter;
        double expected;
    };
    // The base wait is 15 * 2^(failures - 1), capped at 300, and jitter scales it between half and
    // the whole: base * (0.5 + 0.5 * jitter). Three failures give a base of 60, so jitter 0 waits
    // 30 and jitter 0.5 waits 45. Six failures would give 480 and are capped at 300. The count is
    // raised to at least 1, and INT64_MAX must reach the cap without overflowing.
    const Row rows[] = {
        {"no failures count as one", 0, 1, 15},
        {"first failure", 1, 1, 15},
        {"third failure, no jitter", 3, 0, 30},
        {"third failure, half jitter", 3, 0.5, 45},
        {"fifth failure", 5, 1, 240},
        {"sixth failure reaches the cap", 6, 1, 300},
        {"tenth failure", 10, 1, 300},
        {"a huge count", INT64_MAX, 1, 300},
        {"a negative count", -4, 1, 15},
        {"jitter above 1 counts as 1", 1, 7, 15},
        {"jitter below 0 counts as 0", 1, -2, 7.5},
        {"NaN jitter counts as 0", 2, std::nan(""), 15},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(Backoff::delay(network, row.failures, row.jitter), row.expected);
    }
}

TEST(Backoff, RateLimitsWaitAsAsked) {
    // A wait named by the server replaces the computed one. It is raised to at least 1 second, may
    // exceed the 300 second cap, and is not halved by jitter 0.
    EXPECT_EQ(Backoff::delay(SourceError::rateLimited(0.2), 1, 0.5), 1);
    EXPECT_EQ(Backoff::delay(SourceError::rateLimited(900), 1, 0), 900);
    // Without a named wait the usual doubling applies, 60 for the third failure, but jitter is
    // left out: 0 and 1 give the same result.
    EXPECT_EQ(Backoff::delay(SourceError::rateLimited(std::nullopt), 3, 0), 60);
    EXPECT_EQ(Backoff::delay(SourceError::rateLimited(std::nullopt), 3, 1), 60);
    // Other errors follow the ordinary path with jitter, so the base of 60 is halved.
    EXPECT_EQ(Backoff::delay(SourceError::unauthorized(), 3, 0), 30);
    EXPECT_EQ(Backoff::delay(std::runtime_error("provider's own"), 1, 1), 15);

    // However long a server asks, the wait ends at the distant future at the latest.
    const double forever = Backoff::delay(SourceError::rateLimited(1e300), 1, 0);
    EXPECT_EQ(Instant(0) + forever, Instant::distantFuture());
}

TEST(Backoff, TakesCaughtExceptions) {
    EXPECT_EQ(Backoff::delay(std::make_exception_ptr(SourceError::rateLimited(120)), 1, 0), 120);
    EXPECT_EQ(Backoff::delay(std::make_exception_ptr(std::runtime_error("x")), 2, 1), 30);
    // Something thrown that is not a std::exception still gets the ordinary wait: 30 for the
    // second failure, halved by jitter 0. A null pointer is accepted too, although rethrowing one
    // would be undefined.
    EXPECT_EQ(Backoff::delay(std::make_exception_ptr(42), 2, 0), 15);
    EXPECT_EQ(Backoff::delay(std::exception_ptr(), 1, 1), 15);
}

} // namespace
} // namespace corvane
