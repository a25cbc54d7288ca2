#include "markets/upstox/UpstoxJson.h"

#include "engine/http/HTTPClient.h"
#include "markets/JsonElementScanner.h"
#include "tests/support/TestData.h"

#include <gtest/gtest.h>

namespace corvane {
namespace {

using Entry = Upstox::Prices::Entry;

TEST(UpstoxJson, ReadsThePublishedPriceAnswers) {
    const auto v3 = HTTPClient::decode<Upstox::Prices>(testing::readTestData("realdata/upstox/ltp.json"));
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
        HTTPClient::decode<Upstox::Prices>(body);
        FAIL() << "decoded prices from an error";
    } catch (const SourceError& error) {
        EXPECT_EQ(error, SourceError::malformed("missing data at "));
    }
    EXPECT_THROW(HTTPClient::decode<Upstox::Status>(body), SourceError);
}

TEST(UpstoxJson, KeepsTheEntriesThatReadAndCountsTheRest) {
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

    EXPECT_TRUE(HTTPClient::decode<Upstox::Prices>(R"({"data":{}})").entries.empty());
    for (const char* bad : {R"({"data":[]})", R"({"data":null})", R"({})", R"([])", "<html>"}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(HTTPClient::decode<Upstox::Prices>(bad), SourceError);
    }
}

TEST(UpstoxJson, AStatusAnswerNeedsItsStatusText) {
    for (const char* bad : {R"({"data":{}})", R"({"data":{"status":1}})", R"({"status":"NORMAL_OPEN"})"}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(HTTPClient::decode<Upstox::Status>(bad), SourceError);
    }
}

// The list entry's quick reader must decide exactly as the full reader does.
TEST(UpstoxJson, ListEntriesReadAsTheFullReaderReadsThem) {
    std::vector<std::string> elements;
    JsonElementScanner scanner(1 << 20);
    for (const char* file : {"realdata/upstox/instruments-sample.json",
                             "realdata/upstox/instruments-suspended-mtf-mis-examples.json"})
        scanner.feed(testing::readTestData(file),
                     [&](std::string_view element) { elements.emplace_back(element); });
    ASSERT_EQ(elements.size(), 7u);

    const std::string base =
        R"("segment":"NSE_EQ","instrument_key":"NSE_EQ|INE002A01018","trading_symbol":"RELIANCE")";
    const std::vector<std::string> crafted{
        "{" + base + "}",
        "{ \n\t" + base + " ,\r\n \"name\" : \"RELIANCE INDUSTRIES LTD\" }",
        "{" + base + R"(,"name":null,"isin":null,"instrument_type":null,"short_name":null})",
        "{" + base + R"(,"lot_size":1,"tick_size":-0.05,"freeze_quantity":100000.0,"weekly":false,"x":true})",
        "{" + base + R"(,"strike_price":1e3})",
        "{" + base + R"(,"strike_price":12345678901234567890123456789})",
        "{" + base + R"(,"strike_price":01})",
        "{" + base + R"(,"strike_price":1.})",
        "{" + base + R"(,"strike_price":-})",
        "{" + base + R"(,"name":"A \"quoted\" name\\"})",
        "{" + base + R"(,"name":"\u00c9tat"})",
        "{" + base + ",\"name\":\"\xC3\x89tat\"}",
        "{" + base + ",\"name\":\"\xC3\"}",
        "{" + base + ",\"name\":\"tab\there\"}",
        "{" + base + R"(,"extra":{"segment":"NSE_FO"},"list":[1,2]})",
        "{" + base + R"(,"segment":"BSE_EQ"})",
        "{" + base + R"(,"name":"A","name":"B"})",
        "{" + base + R"(,"name":7})",
        "{" + base + R"(,"short_name":false})",
        R"({"segment":"NSE_EQ","instrument_key":"k"})",
        R"({"segment":null,"instrument_key":"k","trading_symbol":"T"})",
        R"({"segment":"NSE_EQ","instrument_key":"k","trading_symbol":"T",})",
        R"({"segment":"NSE_EQ" "instrument_key":"k","trading_symbol":"T"})",
        R"({"segment":"NSE_EQ","instrument_key":"k","trading_symbol":"T"})",
        R"({"seg\u006dent":"NSE_EQ","instrument_key":"k","trading_symbol":"T"})",
        R"({})",
        R"({"a":tru})",
    };
    elements.insert(elements.end(), crafted.begin(), crafted.end());

    for (const auto& element : elements) {
        SCOPED_TRACE(element);
        std::optional<Upstox::ListEntry> full;
        try {
            full = decodeJson<Upstox::ListEntry>(element);
        } catch (const DecodeError&) {
        }
        if (full)
            EXPECT_EQ(Upstox::ListEntry::decode(element), *full);
        else
            EXPECT_THROW(Upstox::ListEntry::decode(element), DecodeError);
    }
    EXPECT_EQ(Upstox::ListEntry::decode(elements[1]),
              (Upstox::ListEntry{"NSE_FO", "071NSETEST", std::nullopt, "FUT", "NSE_FO|36702",
                                 "071NSETEST FUT 27 NOV 36", std::nullopt}));
}

} // namespace
} // namespace corvane
