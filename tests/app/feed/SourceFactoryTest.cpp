/*
 * Checks which live sources SourceFactory::make() builds from a set of options, in which order,
 * and what it hands to the providers behind them. Each test starts from the fixture's options(),
 * changes some fields, calls make() and looks at the ids, or casts a source back to its adapter to
 * reach the provider. Network providers get a scripted transport, so the first request a provider
 * sends can be read without a network. The fixture counts how often the factory asks for that
 * transport.
 */
#include "app/feed/SourceFactory.h"

#include "BuildSettings.h"
#include "markets/MarketsSource.h"
#include "markets/upstox/UpstoxProvider.h"
#include "markets/upstox/UpstoxWatchlist.h"
#include "sports/demo/DemoProvider.h"
#include "sports/providers/SportsSource.h"
#include "tests/support/AsyncTest.h"
#include "tests/support/ScriptedTransport.h"
#include "tests/support/TestDay.h"

#include <gtest/gtest.h>

namespace corvane {
namespace {

using testing::ScriptedTransport;

// One fixed instant serves as both the start time and the clock, so the demo provider's start can
// be compared for equality.
const Instant now = testing::at(12);

// Keeps the order of result.sources, so comparing the returned list checks the order of the
// sources as well as their presence.
std::vector<std::string> ids(const SourceFactory::Result& result) {
    std::vector<std::string> out;
    for (const auto& source : result.sources)
        out.push_back(source->id().rawValue);
    return out;
}

// Throws instead of returning null, so a source of the wrong type fails the test with its id in
// the message. The reference points into the source, which the caller must keep alive.
const SportsSource& sports(const LiveSourcePtr& source) {
    const auto* adapted = dynamic_cast<const SportsSource*>(source.get());
    if (!adapted)
        throw std::logic_error(source->id().rawValue + " is no sports source");
    return *adapted;
}

const MarketsSource& markets(const LiveSourcePtr& source) {
    const auto* adapted = dynamic_cast<const MarketsSource*>(source.get());
    if (!adapted)
        throw std::logic_error(source->id().rawValue + " is no markets source");
    return *adapted;
}

// The code serves as the name and the only code as well, and the follow carries no favourite mark.
Follow team(Sport sport, std::string code) {
    return Follow("team." + code, sport, Follow::Kind::team, code, false, {code});
}

class SourceFactoryTest : public ::testing::Test {
protected:
    // Fields not named here keep their defaults, which the later tests rely on: sports and markets
    // are shown and nothing is followed. The lambda reads the fixture's transport when it is
    // called, so a test may replace that member after taking the options. It also captures the
    // fixture by pointer, so the options must not be used beyond it.
    SourceFactory::Options options() {
        return SourceFactory::Options{
            .transport =
                [this] {
                    ++transportsMade;
                    return transport;
                },
            .now = now,
            .clock = [] { return now; },
        };
    }

    std::shared_ptr<ScriptedTransport> transport = std::make_shared<ScriptedTransport>();
    int transportsMade = 0;
};

// With demo on, the two show flags alone decide, and follows and token play no part. Otherwise
// Formula 1 brings the first two sources, cricket or football brings the third, and prices need
// both showMarkets and a token that is not empty. needsNetwork is the opposite of demo in each
// row, even where no source is made.
TEST_F(SourceFactoryTest, TruthTable) {
    const std::vector<Follow> f1AndCricket{Follow::all(Sport::f1), team(Sport::cricket, "IND")};
    const std::vector<Follow> f1Only{team(Sport::f1, "VER")};
    const std::vector<Follow> cricketOnly{team(Sport::cricket, "IND")};
    const std::vector<Follow> footballOnly{Follow::all(Sport::football)};
    struct Row {
        const char* name;
        bool demo;
        bool showSports;
        std::vector<Follow> follows;
        bool showMarkets;
        // No token and an empty one both mean no live prices; a token of blanks is passed as
        // given, not trimmed to nothing.
        std::optional<std::string> token;
        std::vector<std::string> sources;
        bool needsNetwork;
    };
    for (const Row& row : {
             Row{"everything live",
                 false,
                 true,
                 f1AndCricket,
                 true,
                 "token",
                 {"openf1", "jolpica", "apify", "upstox"},
                 true},
             Row{"F1 only, no token", false, true, f1Only, true, std::nullopt, {"openf1", "jolpica"}, true},
             Row{"cricket only", false, true, cricketOnly, false, std::nullopt, {"apify"}, true},
             Row{"football only", false, true, footballOnly, false, std::nullopt, {"apify"}, true},
             Row{"an empty follow list covers every sport",
                 false,
                 true,
                 {},
                 false,
                 "token",
                 {"openf1", "jolpica", "apify"},
                 true},
             Row{"markets only with a token", false, false, f1AndCricket, true, "token", {"upstox"}, true},
             Row{"a token of blanks is a token", false, false, {}, true, "  ", {"upstox"}, true},
             Row{"an empty token is none", false, false, {}, true, "", {}, true},
             Row{"markets without a token", false, false, {}, true, std::nullopt, {}, true},
             Row{"nothing chosen", false, false, {}, false, "token", {}, true},
             Row{"demo, both", true, true, cricketOnly, true, std::nullopt, {"demo", "demo-markets"}, false},
             Row{"demo sports whatever is followed",
                 true,
                 true,
                 f1Only,
                 false,
                 std::nullopt,
                 {"demo"},
                 false},
             Row{"demo prices without a token", true, false, {}, true, std::nullopt, {"demo-markets"}, false},
             Row{"demo, nothing chosen", true, false, {}, false, "token", {}, false},
         }) {
        SCOPED_TRACE(row.name);
        // The counter belongs to the fixture and would otherwise add up over the rows.
        transportsMade = 0;
        // Fresh options for each row keep one row's settings out of the next.
        SourceFactory::Options chosen = options();
        chosen.demo = row.demo;
        chosen.showSports = row.showSports;
        chosen.showMarkets = row.showMarkets;
        chosen.follows = row.follows;
        chosen.upstoxToken = row.token;
        const SourceFactory::Result result = SourceFactory::make(chosen);
        EXPECT_EQ(ids(result), row.sources);
        EXPECT_EQ(result.needsNetwork, row.needsNetwork);
        // One transport serves every network provider, and none is made without one.
        EXPECT_EQ(transportsMade, row.demo || row.sources.empty() ? 0 : 1);
        for (const auto& source : result.sources) {
            // Price sources fail this cast and are passed over. The sports sources, the demo one
            // included, must carry the follows exactly as chosen, even an empty list.
            if (const auto* adapted = dynamic_cast<const SportsSource*>(source.get())) {
                EXPECT_EQ(adapted->follows(), row.follows);
            }
        }
    }
}

TEST_F(SourceFactoryTest, TheCalendarStandsByForLiveTimingAndInfosKeepTheOrder) {
    SourceFactory::Options chosen = options();
    chosen.upstoxToken = "token";
    const auto infos = SourceFactory::make(chosen).infos();
    // An assertion rather than an expectation, since the loop below indexes standby by the same
    // position.
    ASSERT_EQ(infos.size(), 4u);
    // Lines up with the order of the sources: only the second, the race calendar, stands in for
    // another, the live timing in first place.
    const std::vector<std::optional<SourceID>> standby{std::nullopt, SourceID("openf1"), std::nullopt,
                                                       std::nullopt};
    for (size_t i = 0; i < infos.size(); ++i) {
        SCOPED_TRACE(infos[i].id.rawValue);
        EXPECT_EQ(infos[i].standbyFor, standby[i]);
        EXPECT_EQ(infos[i].name, SourceInfo::nameFor(infos[i].id));
        EXPECT_TRUE(infos[i].attribution.has_value());
    }

    // The demo prices credit nobody.
    chosen.demo = true;
    chosen.showSports = false;
    const auto demo = SourceFactory::make(chosen).infos();
    ASSERT_EQ(demo.size(), 1u);
    EXPECT_EQ(demo[0], (SourceInfo{.id = "demo-markets",
                                   .name = SourceInfo::nameFor("demo-markets"),
                                   .attribution = std::nullopt,
                                   .standbyFor = std::nullopt}));
}

// The two results are both alive while their providers are compared, so different addresses really
// mean different objects and not reused memory.
TEST_F(SourceFactoryTest, AGivenScoresProviderIsReusedAndOtherwiseEveryCallMakesNewOnes) {
    SourceFactory::Options chosen = options();
    const auto first = SourceFactory::make(chosen);
    const auto second = SourceFactory::make(chosen);
    ASSERT_EQ(ids(first), (std::vector<std::string>{"openf1", "jolpica", "apify"}));
    for (size_t i = 0; i < 3; ++i)
        EXPECT_NE(sports(first.sources[i]).provider(), sports(second.sources[i]).provider());

    // The cast gives null if the third source has another kind of provider, hence the assertion
    // before it is used.
    chosen.scores = std::dynamic_pointer_cast<ApifyProvider>(sports(first.sources[2]).provider());
    ASSERT_TRUE(chosen.scores);
    const auto third = SourceFactory::make(chosen);
    EXPECT_EQ(sports(third.sources[2]).provider(), chosen.scores);
}

TEST_F(SourceFactoryTest, TheMarketSourceCarriesTheWatchListOrTheStandardOne) {
    SourceFactory::Options chosen = options();
    chosen.showSports = false;
    chosen.upstoxToken = "token";
    for (const auto& watchlist :
         {std::vector<UpstoxInstrument>{},
          std::vector<UpstoxInstrument>{{"TCS", "Tata Consultancy", "NSE_EQ|TCS", 2}}}) {
        SCOPED_TRACE(watchlist.size());
        chosen.watchlist = watchlist;
        const auto result = SourceFactory::make(chosen);
        ASSERT_EQ(result.sources.size(), 1u);
        const auto& source = markets(result.sources[0]);
        // The watch list lives in the provider; the source that wraps it names no symbols of its
        // own.
        EXPECT_TRUE(source.symbols().empty());
        const auto provider = std::dynamic_pointer_cast<const UpstoxProvider>(source.provider());
        ASSERT_TRUE(provider);
        // An empty list means no choice was made, so the standard list takes its place; a list
        // with even one entry is used as it stands.
        EXPECT_EQ(provider->watchlist(), watchlist.empty() ? UpstoxWatchlist::standard() : watchlist);
    }
}

// Tokens and accounts are not readable from the providers here, so the test looks at the first
// request each one sends.
TEST_F(SourceFactoryTest, TheTokenAndTheAccountReachTheProvidersThroughTheirSuppliers) {
    SourceFactory::Options chosen = options();
    chosen.follows = {Follow::all(Sport::f1)};
    chosen.upstoxToken = "secret-token";

    for (const auto& account : {std::optional<OpenF1Credentials>{},
                                std::optional<OpenF1Credentials>{OpenF1Credentials{"ann", "pw"}}}) {
        SCOPED_TRACE(account ? "with an account" : "without an account");
        // A new transport for each pass makes request(0) the first request of that pass. The
        // options made earlier pick it up, because their lambda reads the member at call time.
        transport = std::make_shared<ScriptedTransport>();
        chosen.openF1Credentials = account;
        const auto result = SourceFactory::make(chosen);
        // The account changes nothing of what is made.
        ASSERT_EQ(ids(result), (std::vector<std::string>{"openf1", "jolpica", "upstox"}));

        // Nothing is scripted, so each fetch fails after its first request;
        // that request tells whether the provider signed in first.
        try {
            testing::syncWait(sports(result.sources[0]).provider()->fetchUpcoming(chosen.follows));
        } catch (const std::exception&) {
        }
        ASSERT_GE(transport->requestCount(), 1u);
        // Signing in comes first exactly when there is an account; without one the first request
        // goes to some other path.
        EXPECT_EQ(transport->request(0).url.path() == "/token", account.has_value())
            << transport->request(0).url.string();
    }

    // Replaced once more, so that request(0) belongs to the price source and not to the fetches
    // above.
    transport = std::make_shared<ScriptedTransport>();
    // The price source comes last in the order of sources. The pointer is copied here, so it
    // outlives the temporary result it came from.
    const auto prices = SourceFactory::make(chosen).sources.back();
    try {
        testing::syncWait(prices->fetch(FetchPlan{.live = true}));
    } catch (const std::exception&) {
    }
    ASSERT_GE(transport->requestCount(), 1u);
    EXPECT_EQ(transport->request(0).headers.value("Authorization"), "Bearer secret-token");
}

// Needs no token: in demo mode both sources are made from the default options alone.
TEST_F(SourceFactoryTest, DemoProvidersStartNowAndArePolledEveryTwoSeconds) {
    SourceFactory::Options chosen = options();
    chosen.demo = true;
    const auto result = SourceFactory::make(chosen);
    ASSERT_EQ(ids(result), (std::vector<std::string>{"demo", "demo-markets"}));
    for (const auto& source : result.sources)
        EXPECT_EQ(source->pollPolicy(), PollPolicy::constant(SourceFactory::demoInterval));
    // The provider is reached through the adapter and cast to its own type, because startedAt()
    // belongs to the demo provider.
    const auto demo = std::dynamic_pointer_cast<const DemoProvider>(sports(result.sources[0]).provider());
    ASSERT_TRUE(demo);
    EXPECT_EQ(demo->startedAt(), now);
}

TEST(SourceFactory, TheUserAgentNamesTheProgramItsVersionAndLinux) {
    EXPECT_EQ(SourceFactory::userAgent(), "Lumaro/" + std::string(build::version) + " (Linux)");
    EXPECT_EQ(SourceFactory::userAgent("2.3"), "Lumaro/2.3 (Linux)");
    // An empty version is written as 0, so the part after the slash is never blank.
    EXPECT_EQ(SourceFactory::userAgent(""), "Lumaro/0 (Linux)");
}

} // namespace
} // namespace corvane
