/*
 * Checks how the raw JSON bodies of the price and status services turn into typed answers through
 * HTTPClient::decode. Prices are read leniently: an entry that doesn't read is counted and
 * skipped, while a body without a data object fails as a whole with a SourceError. A status has
 * nothing to skip, so a missing or mistyped text fails it. Recorded answers cover the usual shapes
 * and inline bodies the edge cases.
 */
#include "markets/upstox/UpstoxJson.h"

#include "engine/http/HTTPClient.h"
#include "tests/support/TestData.h"

#include <gtest/gtest.h>

namespace corvane {
namespace {

using Entry = Upstox::Prices::Entry;

TEST(UpstoxJson, ReadsThePublishedPriceAnswers) {
    const auto v3 = HTTPClient::decode<Upstox::Prices>(testing::readTestData("realdata/upstox/ltp.json"));
    // An entry holds the price, the instrument token and the previous close, in that order.
    EXPECT_EQ(v3.entries, (std::vector<Entry>{{303.9, "NSE_FO|51834", 29.0}}));
    EXPECT_EQ(v3.dropped, 0);

    // The older answer has no previous close.
    const auto v2 = HTTPClient::decode<Upstox::Prices>(testing::readTestData("realdata/upstox/ltp-v2.json"));
    EXPECT_EQ(v2.entries, (std::vector<Entry>{{52.05, "NSE_EQ|INE848E01016", std::nullopt}}));
    EXPECT_EQ(v2.dropped, 0);
}

TEST(UpstoxJson, ReadsThePublishedStatusAnswer) {
    const auto status =
        HTTPClient::decode<Upstox::Status>(testing::readTestData("realdata/upstox/market-status.json"));
    EXPECT_EQ(status.data.status, "NORMAL_OPEN");
}

TEST(UpstoxJson, TheErrorEnvelopeIsNoAnswer) {
    const std::string body = testing::readTestData("realdata/upstox/error-response.json");
    try {
        // The error body is valid JSON but has no data, so decoding has to throw here; reaching
        // the next line is the failure.
        HTTPClient::decode<Upstox::Prices>(body);
        FAIL() << "decoded prices from an error";
    } catch (const SourceError& error) {
        EXPECT_EQ(error, SourceError::malformed("missing data at "));
    }
    EXPECT_THROW(HTTPClient::decode<Upstox::Status>(body), SourceError);
}

TEST(UpstoxJson, KeepsTheEntriesThatReadAndCountsTheRest) {
    // Of the eight entries three are kept. NOPRICE and NOTOKEN lack a field, TEXT and BADCP hold
    // text where a number belongs, and NOTOBJ is no object, which makes the five dropped. A null
    // "cp" counts as absent and keeps its entry, but a "cp" of the wrong type drops it.
    const auto prices = HTTPClient::decode<Upstox::Prices>(R"({"status":"success","data":{
        "NSE_EQ:ZETA":     {"last_price": 10, "instrument_token": "NSE_EQ|Z", "cp": 9.5},
        "NSE_EQ:NOPRICE":  {"instrument_token": "NSE_EQ|N"},
        "NSE_EQ:ALPHA":    {"last_price": 20.25, "instrument_token": "NSE_EQ|A", "cp": null},
        "NSE_EQ:TEXT":     {"last_price": "20.25", "instrument_token": "NSE_EQ|T"},
        "NSE_EQ:BADCP":    {"last_price": 1, "instrument_token": "NSE_EQ|B", "cp": "1"},
        "NSE_EQ:NOTOKEN":  {"last_price": 1},
        "NSE_EQ:NOTOBJ":   7,
        "NSE_EQ|Z":        {"last_price": 11, "instrument_token": "NSE_EQ|Z"}
    }})");
    // Document order, not name order: the first of two entries for a token stays first.
    EXPECT_EQ(prices.entries,
              (std::vector<Entry>{
                  {10, "NSE_EQ|Z", 9.5}, {20.25, "NSE_EQ|A", std::nullopt}, {11, "NSE_EQ|Z", std::nullopt}}));
    EXPECT_EQ(prices.dropped, 5);

    // An empty data object is a valid answer without prices, unlike the bodies below, where data
    // is missing or no object.
    EXPECT_TRUE(HTTPClient::decode<Upstox::Prices>(R"({"data":{}})").entries.empty());
    for (const char* bad : {R"({"data":[]})", R"({"data":null})", R"({})", R"([])", "<html>"}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(HTTPClient::decode<Upstox::Prices>(bad), SourceError);
    }
}

TEST(UpstoxJson, AStatusAnswerNeedsItsStatusText) {
    // The last body has a status text, but at the top level, where the service puts the outcome of
    // the request; just the one inside data counts.
    for (const char* bad : {R"({"data":{}})", R"({"data":{"status":1}})", R"({"status":"NORMAL_OPEN"})"}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(HTTPClient::decode<Upstox::Status>(bad), SourceError);
    }
}

} // namespace
} // namespace corvane
