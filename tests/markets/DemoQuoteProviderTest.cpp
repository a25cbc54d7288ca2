/*
 * Runs the demo quote provider against small hand-written resource files and against the shipped
 * one. The provider takes a start time, a policy, a clock function and an optional path; prices
 * depend on the time passed since the start, so tests move the shared clock and fetch again.
 * Fetches are asynchronous and are waited for in a helper. The fixture owns the clock and the
 * folder, and a test must write its file before a fetch that should succeed.
 */
#include "markets/DemoQuoteProvider.h"

#include "engine/base/Resources.h"
#include "markets/upstox/UpstoxWatchlist.h"
#include "tests/support/AsyncTest.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>

#include <unistd.h>

namespace corvane {
namespace {

// A folder of its own for hand-made resource files, removed afterwards.
class DemoQuoteProviderTest : public ::testing::Test {
protected:
    // The process id and the test name keep the folders apart when tests run in parallel
    // processes.
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        folder = std::filesystem::temp_directory_path() /
                 ("corvane-demo-quotes-" + std::to_string(::getpid()) + "-" + info->name());
        std::filesystem::create_directories(folder);
    }
    void TearDown() override { std::filesystem::remove_all(folder); }

    // Each call replaces the whole file. The stream is a temporary, so it is flushed and closed at
    // the end of its statement and the file can be read once this returns.
    std::filesystem::path write(const std::string& bytes) {
        const auto path = folder / "quotes.json";
        std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
        return path;
    }

    // The clock function captures this fixture, so the provider must not be used after it is gone.
    // The clock is read on each call, so a later change to it reaches a provider that already
    // exists. No path selects the shipped resource.
    std::shared_ptr<DemoQuoteProvider> provider(std::optional<std::filesystem::path> resource) {
        return std::make_shared<DemoQuoteProvider>(
            start, PollPolicy::constant(2), [this] { return Instant(clock.load()); }, std::move(resource));
    }

    // Blocks until the task is done. An empty list of symbols asks for every instrument.
    std::vector<Quote> fetch(DemoQuoteProvider& demo, std::vector<std::string> symbols = {}) {
        return testing::syncWait(demo.fetchQuotes(std::move(symbols)));
    }

    static constexpr const char* abcFile =
        R"([{"symbol":"ABC","name":"Alphabet Co","previousClose":100,"swing":2,"decimals":2}])";
    static constexpr const char* itcAndTCS =
        R"([{"symbol":"ITC","name":"ITC","previousClose":431.25,"swing":1.4,"decimals":2},)"
        R"( {"symbol":"TCS","name":"Tata Consultancy Services","previousClose":4105.35,"swing":1.6,"decimals":2}])";

    // The start and the clock hold the same value, so a test begins with 0 seconds elapsed.
    const Instant start{7.5e8};
    std::atomic<double> clock{7.5e8};
    std::filesystem::path folder;
};

TEST_F(DemoQuoteProviderTest, SyntheticCurveAtZeroAndSixtySeconds) {
    const auto demo = provider(write(abcFile));
    auto quotes = fetch(*demo);
    ASSERT_EQ(quotes.size(), 1u);
    EXPECT_DOUBLE_EQ(quotes[0].price(), 99.82);

    // Only the clock moves; the same provider must give the new price.
    clock = start.secondsSinceReferenceDate() + 60;
    quotes = fetch(*demo);
    ASSERT_EQ(quotes.size(), 1u);
    EXPECT_DOUBLE_EQ(quotes[0].price(), 98.23);
    // All fields are compared at once. The id joins the source and the symbol, updatedAt is the
    // moved clock and not the start, and a single instrument has priority 1.
    EXPECT_EQ(quotes[0].fields(), (Quote::Fields{
                                      .id = "demo-markets:ABC",
                                      .symbol = "ABC",
                                      .name = "Alphabet Co",
                                      .price = 98.23,
                                      .previousClose = 100,
                                      .state = MarketState::open,
                                      .decimals = 2,
                                      .updatedAt = Instant(7.5e8 + 60),
                                      .source = "demo-markets",
                                      .opensAt = std::nullopt,
                                      .priority = 1,
                                  }));
    EXPECT_EQ(quotes[0].activity(), Activity::live());
    EXPECT_EQ(quotes[0].sourceState(), SourceState("market.open"));
}

TEST_F(DemoQuoteProviderTest, PriceStaysWithinTheSwingAndRepeatsForTheSameTime) {
    const DemoQuoteProvider::Instrument instrument{"RELIANCE", "Reliance Industries", 1298.55, 1.8, 2};
    // The swing is a percentage of the previous close: 1.8% of 1298.55 is about 23.37, so prices
    // lie between about 1275.18 and 1321.92. The extra 0.005 allows for rounding to 2 decimals.
    // The step of 7.3 also samples times between whole seconds.
    for (double t = 0; t < 3600; t += 7.3) {
        const double price = DemoQuoteProvider::price(instrument, t);
        EXPECT_GE(price, 1298.55 * (1 - 0.018) - 0.005) << t;
        EXPECT_LE(price, 1298.55 * (1 + 0.018) + 0.005) << t;
        // A price with 2 decimals times 100 is a whole number, apart from floating-point error.
        EXPECT_NEAR(price * 100, std::round(price * 100), 1e-6) << t;
        EXPECT_EQ(price, DemoQuoteProvider::price(instrument, t));
    }
    // Each symbol has its own phase, taken from its code points, not its bytes:
    // "É" (U+00C9) sums to 201 like "de" (100 + 101).
    const DemoQuoteProvider::Instrument other{"TCS", "TCS", 1298.55, 1.8, 2};
    EXPECT_NE(DemoQuoteProvider::price(instrument, 0), DemoQuoteProvider::price(other, 0));
    // Everything but the symbol matches its twin, so equal prices mean equal phases. Summing UTF-8
    // bytes would give 195 + 169 = 364 instead of 201.
    const DemoQuoteProvider::Instrument accented{"É", "E", 100, 2, 2};
    const DemoQuoteProvider::Instrument twin{"de", "E", 100, 2, 2};
    EXPECT_EQ(DemoQuoteProvider::price(accented, 10), DemoQuoteProvider::price(twin, 10));

    const auto demo = provider(write(abcFile));
    clock = start.secondsSinceReferenceDate() + 123.4;
    // The clock stands still between the two fetches, so even updatedAt must match.
    EXPECT_EQ(fetch(*demo), fetch(*demo));
}

TEST_F(DemoQuoteProviderTest, ChoosesBySymbolExactlyAndCountsPrioritiesOverTheFile) {
    const auto demo = provider(write(itcAndTCS));
    struct Row {
        const char* name;
        std::vector<std::string> symbols;
        std::vector<std::pair<std::string, int64_t>> expected; // symbol, priority
    };
    // A priority is the number of instruments in the file minus the quote's position in the
    // result. TCS alone is at position 0 and gets 2 - 0 = 2, but behind ITC it gets 2 - 1 = 1. The
    // order of the requested symbols has no effect, and symbols that match nothing are left out
    // without an error.
    const Row rows[] = {
        {"everything", {}, {{"ITC", 2}, {"TCS", 1}}},
        {"only ITC", {"ITC"}, {{"ITC", 2}}},
        {"only TCS", {"TCS"}, {{"TCS", 2}}},
        {"file order wins", {"TCS", "ITC"}, {{"ITC", 2}, {"TCS", 1}}},
        {"case-sensitive", {"itc"}, {}},
        {"unknown", {"XYZ"}, {}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        std::vector<std::pair<std::string, int64_t>> got;
        for (const auto& quote : fetch(*demo, row.symbols))
            got.emplace_back(quote.symbol(), quote.priority());
        EXPECT_EQ(got, row.expected);
    }
}

TEST_F(DemoQuoteProviderTest, MissingOrBrokenResourceFailsUntilItCanBeRead) {
    const auto path = folder / "quotes.json";
    const auto demo = provider(path);
    // The exception is caught by hand because its kind has to be checked as well as its type.
    try {
        fetch(*demo);
        FAIL() << "fetched without a resource";
    } catch (const DemoQuoteProvider::LoadError& error) {
        EXPECT_EQ(error.kind(), DemoQuoteProvider::LoadError::Kind::missingScript);
    }

    // In turn: text that is not JSON, an object where an array is needed, a missing decimals
    // field, and a decimals value that is not whole.
    for (const char* bad :
         {"not json", R"({"symbol":"ABC"})", R"([{"symbol":"ABC","name":"A","previousClose":1,"swing":1}])",
          R"([{"symbol":"ABC","name":"A","previousClose":1,"swing":1,"decimals":2.5}])"}) {
        SCOPED_TRACE(bad);
        // The same provider is used throughout, so a failed read must not be remembered; the valid
        // file written later has to load.
        write(bad);
        EXPECT_THROW(fetch(*demo), DecodeError);
    }

    write(abcFile);
    EXPECT_EQ(fetch(*demo).size(), 1u);
    // Once read, the file is not read again.
    std::filesystem::remove(path);
    EXPECT_EQ(fetch(*demo).size(), 1u);
}

TEST_F(DemoQuoteProviderTest, ProviderConstants) {
    const auto demo = provider(write(abcFile));
    EXPECT_EQ(demo->id(), SourceID("demo-markets"));
    EXPECT_EQ(demo->rateLimit(), RateLimit::unlimited());
    EXPECT_EQ(demo->attribution(), std::nullopt);
    EXPECT_EQ(demo->pollPolicy(), PollPolicy::constant(2));
    EXPECT_EQ(demo->requestsPerFetch(), 1);
}

TEST_F(DemoQuoteProviderTest, ShippedPricesCoverTheStandardWatchList) {
    // Stops at once if the shipped file cannot be found, since the later fetches depend on it.
    ASSERT_TRUE(Resources::locate(DemoQuoteProvider::resourceName).has_value());
    const auto demo = provider(std::nullopt);
    for (double elapsed : {0.0, 60.0}) {
        SCOPED_TRACE(elapsed);
        clock = start.secondsSinceReferenceDate() + elapsed;
        const auto quotes = fetch(*demo);
        const auto& standard = UpstoxWatchlist::standard();
        // The sizes must match before the loop, which uses one index for both lists.
        ASSERT_EQ(quotes.size(), standard.size());
        for (size_t i = 0; i < quotes.size(); ++i) {
            SCOPED_TRACE(standard[i].symbol);
            EXPECT_EQ(quotes[i].symbol(), standard[i].symbol);
            EXPECT_EQ(quotes[i].name(), standard[i].name);
            EXPECT_EQ(quotes[i].decimals(), 2);
            // Priorities run down from the size of the list for the first quote to 1 for the last.
            EXPECT_EQ(quotes[i].priority(), static_cast<int64_t>(standard.size() - i));
            EXPECT_GT(quotes[i].previousClose(), 0);
            // Swings are small, as a real trading day's are.
            EXPECT_LT(std::fabs(quotes[i].changePercent()), 2.5);
        }
    }
}

} // namespace
} // namespace corvane
