/*
 * Checks what a source gets from its base class when it overrides only the required methods, and
 * how the small value types around it compare, hash and convert. A minimal source stands in for a
 * provider; its kinds can be replaced, which in turn changes the default cost of a plan. The value
 * types are also put in unordered sets, so equality and hashing are exercised together.
 */
#include "engine/source/LiveSource.h"

#include <gtest/gtest.h>

#include <unordered_set>

namespace corvane {
namespace {

// A source that supplies only what it must, and optionally its kinds.
class MinimalSource : public LiveSource {
public:
    // No value means the base class decides the kinds. A given set replaces them, even when it is
    // empty.
    explicit MinimalSource(std::optional<std::set<FetchKind>> kinds = std::nullopt)
        : m_kinds(std::move(kinds)) {}

    SourceID id() const override { return "minimal"; }
    RateLimit rateLimit() const override { return RateLimit::unlimited(); }
    std::optional<Attribution> attribution() const override { return std::nullopt; }
    // The qualified call skips virtual dispatch. A plain kinds() here would call this override
    // again without end.
    std::set<FetchKind> kinds() const override { return m_kinds ? *m_kinds : LiveSource::kinds(); }
    // co_return makes this a coroutine, so even an empty result is delivered through the task.
    Task<std::vector<LiveItemPtr>> fetch(FetchPlan) const override { co_return std::vector<LiveItemPtr>{}; }

private:
    std::optional<std::set<FetchKind>> m_kinds;
};

TEST(LiveSource, DefaultsServeEveryKindUnderTheStandardPolicy) {
    const MinimalSource source;
    EXPECT_EQ(source.kinds(),
              (std::set<FetchKind>{FetchKind::live, FetchKind::upcoming, FetchKind::reference}));
    EXPECT_EQ(source.pollPolicy(), PollPolicy::standard());
    EXPECT_EQ(source.standbyFor(), std::nullopt);
}

TEST(LiveSource, DefaultCostCountsTheKindsFetchedButAtLeastOne) {
    using K = FetchKind;
    struct Row {
        const char* name;
        std::optional<std::set<K>> kinds;
        FetchPlan plan;
        int64_t expected;
    };
    // The cost is the number of kinds both asked for and served, with a floor of 1. Everything
    // from a live-only source shares one kind and costs 1; upcoming plus reference from that
    // source shares none and still costs 1.
    const Row rows[] = {
        {"everything from a full source", std::nullopt, FetchPlan::everything(), 3},
        {"live only", std::nullopt, FetchPlan{.live = true}, 1},
        {"no flag set", std::nullopt, FetchPlan(), 1},
        {"everything from a live-only source", std::set<K>{K::live}, FetchPlan::everything(), 1},
        {"only kinds the source lacks", std::set<K>{K::live}, FetchPlan{.upcoming = true, .reference = true},
         1},
        {"two of two", std::set<K>{K::upcoming, K::reference}, FetchPlan::everything(), 2},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(MinimalSource(row.kinds).cost(row.plan), row.expected);
    }
}

TEST(LiveSource, RateLimitsCompareEveryField) {
    EXPECT_EQ(RateLimit::unlimited(), (RateLimit{std::nullopt, std::nullopt, std::nullopt, std::nullopt}));
    const RateLimit daily{.perDay = 100};
    EXPECT_NE(daily, (RateLimit{.perDay = 101}));
    EXPECT_NE(daily, RateLimit::unlimited());
    // A limit of zero is a value, distinct from having no limit.
    EXPECT_NE((RateLimit{.perSecond = 0}), RateLimit::unlimited());
    // The two daily limits are equal and must hash alike to merge, which leaves 2 of the 3
    // elements.
    const std::unordered_set<RateLimit> set{daily, RateLimit{.perDay = 100}, RateLimit::unlimited()};
    EXPECT_EQ(set.size(), 2u);
}

TEST(LiveSource, AttributionsCompareTextAndLink) {
    const Attribution plain{"Data: Jolpica", std::nullopt};
    const Attribution linked{"Data: Jolpica", Url::parse("https://jolpi.ca")};
    EXPECT_NE(plain, linked);
    EXPECT_EQ(linked, (Attribution{"Data: Jolpica", Url::parse("https://jolpi.ca")}));
    EXPECT_EQ(std::unordered_set<Attribution>({plain, linked, plain}).size(), 2u);
}

TEST(LiveSource, FetchPlansConvertToAndFromKinds) {
    using K = FetchKind;
    EXPECT_EQ(FetchPlan::covering(std::set<K>{}), FetchPlan{});
    // An empty set of kinds turns into a plan with no flag set, not into a plan for everything.
    EXPECT_TRUE(FetchPlan::covering(std::set<K>{}).kinds().empty());
    EXPECT_EQ(FetchPlan::covering(std::set<K>{K::upcoming}).kinds(), std::set<K>{K::upcoming});
    EXPECT_EQ(FetchPlan::covering(std::set<K>{K::live, K::reference}),
              (FetchPlan{.live = true, .reference = true}));
    EXPECT_EQ(FetchPlan::everything().kinds(), (std::set<K>{K::live, K::upcoming, K::reference}));
    // Unequal values may share a hash in general, so this pins that the live flag really changes
    // it.
    EXPECT_NE(std::hash<FetchPlan>{}(FetchPlan{.live = true}), std::hash<FetchPlan>{}(FetchPlan()));
}

} // namespace
} // namespace corvane
