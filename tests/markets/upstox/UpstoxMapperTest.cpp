/*
 * Checks the pure steps between the service's answers and the app's quotes: status text to market
 * state, price body to entries, instruments to a query string, and entries joined with instruments
 * into quotes. The two bodies are treated differently on failure. An unreadable status gives no
 * state, so that a caller can fall back on something else, while an unreadable price body throws.
 * Time and market state are passed in as arguments, so the quotes depend on nothing but their
 * input.
 */
#include "markets/upstox/UpstoxMapper.h"

#include "engine/http/SourceError.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TestData.h"

#include <gtest/gtest.h>

namespace corvane {
namespace {

using Entry = Upstox::Prices::Entry;

TEST(UpstoxMapper, StatusTextsMapExactly) {
    struct Row {
        const char* status;
        std::optional<MarketState> state;
    };
    // Matching is exact in case and spacing, so a lower-case text or a trailing space gives no
    // state. Both pre-open texts share one state, and the closing texts count as closed. An
    // unknown text must not be taken for closed, since no state is what lets the calendar decide.
    const Row rows[] = {
        {"NORMAL_OPEN", MarketState::open},
        {"PRE_OPEN_START", MarketState::preOpen},
        {"PRE_OPEN_END", MarketState::preOpen},
        {"NORMAL_CLOSE", MarketState::closed},
        {"CLOSING_START", MarketState::closed},
        {"CLOSING_END", MarketState::closed},
        {"normal_open", std::nullopt},
        {"NORMAL_OPEN ", std::nullopt},
        {"HOLIDAY", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.status);
        EXPECT_EQ(UpstoxMapper::state(row.status), row.state);
    }
}

TEST(UpstoxMapper, AStatusAnswerThatDoesNotReadNamesNoState) {
    struct Row {
        const char* name;
        std::string body;
        std::optional<MarketState> state;
    };
    const std::vector<Row> rows{
        {"the published answer", testing::readTestData("realdata/upstox/market-status.json"),
         MarketState::open},
        {"pre-open", R"({"data":{"status":"PRE_OPEN_START"}})", MarketState::preOpen},
        {"an unknown status", R"({"data":{"status":"HOLIDAY"}})", std::nullopt},
        {"the published error", testing::readTestData("realdata/upstox/error-response.json"), std::nullopt},
        {"no status", R"({"data":{}})", std::nullopt},
        {"not JSON", "<html>", std::nullopt},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Decoding errors end here as an empty result and don't reach the caller, which makes a
        // broken body and an unknown status text look alike.
        EXPECT_EQ(UpstoxMapper::marketState(row.body), row.state);
    }
}

TEST(UpstoxMapper, PricesKeepWhatReadsAndLogTheRest) {
    // The capture has to exist before the calls whose records it is to hold.
    const testing::LogCapture log;
    EXPECT_EQ(UpstoxMapper::prices(testing::readTestData("realdata/upstox/ltp.json")),
              (std::vector<Entry>{{303.9, "NSE_FO|51834", 29.0}}));
    EXPECT_TRUE(log.records().empty());

    // "b" has neither price nor token and "c" is a number, so two are dropped. They are reported
    // in one record with a count, not one record per entry.
    EXPECT_EQ(UpstoxMapper::prices(R"({"data":{"a":{"last_price":1,"instrument_token":"K"},"b":{},"c":7}})"),
              (std::vector<Entry>{{1, "K", std::nullopt}}));
    const auto records = log.records();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].category, LogCategory::providers);
    EXPECT_EQ(records[0].level, LogLevel::error);
    EXPECT_EQ(records[0].message, "Upstox: dropped 2 unreadable prices");

    // A body that is no price answer fails the whole read.
    for (const char* bad : {"<html>", R"({"data":[]})", R"({"status":"error"})"}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(UpstoxMapper::prices(bad), SourceError);
    }
}

TEST(UpstoxMapper, QueriesEncodeEachKeyAndKeepTheCommas) {
    // With no instruments the parameter name still stands, with nothing after it.
    EXPECT_EQ(UpstoxMapper::instrumentQuery({}), "instrument_key=");
    // A comma between keys stays bare because it separates them, while a comma inside a key
    // becomes %2C. Otherwise "NSE_EQ|a,b" would read as two keys.
    EXPECT_EQ(UpstoxMapper::instrumentQuery(
                  {{"NIFTY", "Nifty 50", "NSE_INDEX|Nifty 50", 2}, {"X", "X", "NSE_EQ|a,b", 2}}),
              "instrument_key=NSE_INDEX%7CNifty%2050,NSE_EQ%7Ca%2Cb");
}

TEST(UpstoxMapper, QuotesFollowTheChosenOrderWithTheirPriorities) {
    const std::vector<UpstoxInstrument> chosen{
        {"NIFTY", "Nifty 50", "NSE_INDEX|Nifty 50", 2},
        {"SENSEX", "Sensex", "BSE_INDEX|SENSEX", 2},
        {"RELIANCE", "Reliance Industries", "NSE_EQ|INE002A01018", 2},
        {"TCS", "TCS", "NSE_EQ|INE467B01029", 3},
    };
    // The entries are deliberately in another order than the chosen instruments, so the result's
    // order can't come from them.
    const std::vector<Entry> entries{
        {4100, "NSE_EQ|INE467B01029", 0},              // a previous close of 0 means none
        {2931.5, "NSE_EQ|INE002A01018", std::nullopt}, // no previous close
        {1, "NSE_EQ|INE002A01018", 1},                 // a second entry of the key: ignored
        {81000, "BSE_INDEX|SENSEX", 80000},
        {5, "NSE_EQ|OTHER", 4}, // not chosen
    };
    const Instant now(7.5e8);
    const auto quotes = UpstoxMapper::quotes(chosen, entries, MarketState::preOpen, now + 600, now);

    struct Expected {
        std::string symbol;
        int64_t priority;
        double price;
        double previousClose;
        int64_t decimals;
    };
    // Priorities count down from the number of chosen instruments, before unpriced ones are left
    // out. NIFTY would have 4 but has no entry, so SENSEX keeps 3 and the rest don't move up.
    // Without a usable previous close the price stands in for it, which makes the change zero.
    const std::vector<Expected> expected{
        {"SENSEX", 3, 81000, 80000, 2},
        {"RELIANCE", 2, 2931.5, 2931.5, 2},
        {"TCS", 1, 4100, 4100, 3},
    };
    ASSERT_EQ(quotes.size(), expected.size());
    for (size_t i = 0; i < quotes.size(); ++i) {
        SCOPED_TRACE(expected[i].symbol);
        EXPECT_EQ(quotes[i].id(), "upstox:" + expected[i].symbol);
        EXPECT_EQ(quotes[i].symbol(), expected[i].symbol);
        EXPECT_EQ(quotes[i].fields().priority, expected[i].priority);
        EXPECT_EQ(quotes[i].price(), expected[i].price);
        EXPECT_EQ(quotes[i].previousClose(), expected[i].previousClose);
        EXPECT_EQ(quotes[i].decimals(), expected[i].decimals);
        EXPECT_EQ(quotes[i].state(), MarketState::preOpen);
        EXPECT_EQ(quotes[i].opensAt(), now + 600);
        EXPECT_EQ(quotes[i].fields().updatedAt, now);
        EXPECT_EQ(quotes[i].source(), SourceID("upstox"));
    }
    // Quotes need both sides of the join: with no instruments or no entries the result is empty
    // and nothing throws.
    EXPECT_TRUE(UpstoxMapper::quotes({}, entries, MarketState::open, std::nullopt, now).empty());
    EXPECT_TRUE(UpstoxMapper::quotes(chosen, {}, MarketState::open, std::nullopt, now).empty());
}

} // namespace
} // namespace corvane
