/*
 * These tests check the adapter that turns a quote provider into a source the engine can poll.
 * `ListProvider` stands at the far end: a test fills in its quotes or its failure, fetches through
 * `MarketsSource`, then reads back which symbol lists arrived. That shows what the source passes
 * through unchanged, which plans reach the provider at all, and how its errors come out. The poll
 * policy shared by market sources is pinned value by value.
 */
#include "markets/MarketsSource.h"

#include "engine/http/SourceError.h"
#include "markets/MarketVocabulary.h"
#include "tests/support/AsyncTest.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>

namespace corvane {
namespace {

// A provider that answers from a list and records what it was asked.
class ListProvider : public QuoteProvider {
public:
    SourceID id() const override { return "list"; }
    RateLimit rateLimit() const override { return RateLimit{.perMinute = 7}; }
    std::optional<Attribution> attribution() const override {
        return Attribution{"Prices: a list", std::nullopt};
    }

    Task<std::vector<Quote>> fetchQuotes(std::vector<std::string> symbols) override {
        {
            // The lock covers only the recording and is released before the coroutine throws or
            // returns. Recording comes first, so a failing fetch is logged as well.
            std::lock_guard lock(m_mutex);
            m_asked.push_back(symbols);
        }
        if (failure)
            throw *failure;
        co_return quotes;
    }

    std::vector<std::vector<std::string>> asked() const {
        std::lock_guard lock(m_mutex);
        return m_asked;
    }

    // Read by `fetchQuotes` without the lock, so both must be set before a fetch starts.
    std::vector<Quote> quotes;
    std::optional<SourceError> failure;

private:
    // Mutable so that the const `asked` can lock it.
    mutable std::mutex m_mutex;
    std::vector<std::vector<std::string>> m_asked;
};

Quote quote(const std::string& symbol, int64_t priority) {
    return Quote(Quote::Fields{.id = "list:" + symbol,
                               .symbol = symbol,
                               .name = symbol,
                               .price = 10,
                               .previousClose = 9,
                               .source = "list",
                               .priority = priority});
}

TEST(MarketsPollPolicy, FollowsTheRefreshModeOnlyWhileOpen) {
    const PollPolicy& policy = marketsPollPolicy();
    EXPECT_EQ(policy.rules, (std::map<SourceState, CadenceRule>{
                                {"market.open", CadenceRule::mode()},
                                {"market.pre-open", CadenceRule::fixed(300)},
                                {"market.closed", CadenceRule::fixed(3600)},
                            }));
    EXPECT_EQ(policy.startingSoonWindow, 1800);
    EXPECT_EQ(policy.startingSoon, 300);
    EXPECT_EQ(policy.scheduledLater, 3600);
    EXPECT_EQ(policy.idle, 3600);
    EXPECT_EQ(policy.reference, 21600);
    EXPECT_EQ(policy.confirmDelay, 60);
    EXPECT_EQ(policy.latency, 0);
    EXPECT_EQ(policy.constantInterval, std::nullopt);
    // The state rule wins over a quote's activity, as a closed quote is scheduled.
    EXPECT_EQ(policy.rule(sourceState::marketClosed, Activity::scheduled(Instant(0))),
              CadenceRule::fixed(3600));
}

TEST(MarketsSource, PassesTheProvidersIdentityAndCadence) {
    const auto provider = std::make_shared<ListProvider>();
    const MarketsSource source(provider);
    EXPECT_EQ(source.id(), SourceID("list"));
    EXPECT_EQ(source.rateLimit(), (RateLimit{.perMinute = 7}));
    EXPECT_EQ(source.attribution(), (Attribution{"Prices: a list", std::nullopt}));
    EXPECT_EQ(source.kinds(), std::set<FetchKind>{FetchKind::live});
    EXPECT_EQ(source.pollPolicy(), marketsPollPolicy());
    EXPECT_EQ(source.standbyFor(), std::nullopt);
    EXPECT_EQ(provider->requestsPerFetch(), 1);
    // The cost stays at 1 for every plan listed, including the empty one and the one without live
    // data, for which `fetch` asks the provider nothing.
    for (const auto& plan : {FetchPlan(), FetchPlan::everything(), FetchPlan{.live = true},
                             FetchPlan{.upcoming = true, .reference = true}})
        EXPECT_EQ(source.cost(plan), 1);
    // A missing provider is refused at construction, before any call could need it.
    EXPECT_THROW(MarketsSource(nullptr), std::invalid_argument);
}

TEST(MarketsSource, FetchesLiveDataOnly) {
    const auto provider = std::make_shared<ListProvider>();
    provider->quotes = {quote("A", 2), quote("B", 1)};
    const MarketsSource source(provider, {"A", "B"});

    EXPECT_TRUE(testing::syncWait(source.fetch(FetchPlan{.upcoming = true, .reference = true})).empty());
    // Has to be checked before the live fetch, because the provider's log only grows.
    EXPECT_TRUE(provider->asked().empty());

    const auto items = testing::syncWait(source.fetch(FetchPlan{.live = true}));
    // Guards the indexing below. The quotes must come back in the provider's order.
    ASSERT_EQ(items.size(), 2u);
    EXPECT_TRUE(items[0]->isEqual(quote("A", 2)));
    EXPECT_TRUE(items[1]->isEqual(quote("B", 1)));
    EXPECT_EQ(provider->asked(), (std::vector<std::vector<std::string>>{{"A", "B"}}));
}

TEST(MarketsSource, ProviderErrorsPassUnchanged) {
    const auto provider = std::make_shared<ListProvider>();
    provider->failure = SourceError::rateLimited(30);
    const MarketsSource source(provider);
    try {
        testing::syncWait(source.fetch(FetchPlan::everything()));
        FAIL() << "fetched";
    } catch (const SourceError& error) {
        EXPECT_EQ(error, SourceError::rateLimited(30));
    }
    // The source was built without symbols, so the log holds one request with an empty list. One
    // entry also shows that the failed fetch was not repeated.
    EXPECT_EQ(provider->asked(), (std::vector<std::vector<std::string>>{{}}));
}

} // namespace
} // namespace corvane
