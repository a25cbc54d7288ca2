/*
 * Checks what an Upstox instrument derives from its key, how it passes through JSON, and how
 * equality and hashing see it. The second half pins the built-in watch list entry by entry, then
 * the lookup that picks instruments from a list by symbol. Order is part of the contract there,
 * because a quote's priority is later counted from its instrument's place in the chosen list.
 * Table rows run in loops under SCOPED_TRACE, so a failure names the row or key it came from.
 */
#include "markets/upstox/UpstoxInstrument.h"
#include "markets/upstox/UpstoxWatchlist.h"

#include <gtest/gtest.h>

#include <unordered_set>

namespace corvane {
namespace {

TEST(UpstoxInstrument, ExchangeIndexAndISINFromTheKey) {
    struct Row {
        const char* key;
        const char* exchange;
        bool isIndex;
        std::optional<std::string> isin;
    };
    // In these rows the exchange is the text before the first underscore or bar, or the whole key
    // when it has neither: "NSE_FO|51834" gives NSE and "PLAIN" gives PLAIN. An ISIN is reported
    // when twelve characters follow the bar, counted as characters and not as bytes, so the five
    // of "51834" give none.
    const Row rows[] = {
        {"NSE_EQ|INE002A01018", "NSE", false, "INE002A01018"},
        {"NSE_INDEX|Nifty 50", "NSE", true, std::nullopt},
        {"BSE_INDEX|SENSEX", "BSE", true, std::nullopt},
        {"BSE_EQ|INE002A01018", "BSE", false, "INE002A01018"},
        {"NSE_FO|51834", "NSE", false, std::nullopt},
        {"NSE_EQ|INE002A0101", "NSE", false, std::nullopt},    // 11 characters
        {"NSE_EQ|INE002A010188", "NSE", false, std::nullopt},  // 13 characters
        {"NSE_EQ|ÎNE002A01018", "NSE", false, "ÎNE002A01018"}, // 12 characters, 13 bytes
        {"MCX|X", "MCX", false, std::nullopt},
        {"PLAIN", "PLAIN", false, std::nullopt},
        {"", "", false, std::nullopt},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.key);
        // Symbol, name and decimals stay the same for all rows, so a difference in the results can
        // come from the key alone.
        const UpstoxInstrument instrument{"X", "X", row.key, 2};
        EXPECT_EQ(instrument.exchange(), row.exchange);
        EXPECT_EQ(instrument.isIndex(), row.isIndex);
        EXPECT_EQ(instrument.isin(), row.isin);
    }
}

TEST(UpstoxInstrument, JSONFormRequiresAllFourKeys) {
    const UpstoxInstrument reliance{"RELIANCE", "Reliance Industries", "NSE_EQ|INE002A01018", 2};
    const std::string text = encodeJson(reliance);
    EXPECT_EQ(
        text,
        R"({"symbol":"RELIANCE","name":"Reliance Industries","key":"NSE_EQ|INE002A01018","decimals":2})");
    EXPECT_EQ(decodeJson<UpstoxInstrument>(text), reliance);
    // The whole list must come back equal and in the same order, which also covers names with
    // characters such as the ampersand.
    EXPECT_EQ(decodeJson<std::vector<UpstoxInstrument>>(encodeJson(UpstoxWatchlist::standard())),
              UpstoxWatchlist::standard());
    for (const char* key : {"symbol", "name", "key", "decimals"}) {
        SCOPED_TRACE(key);
        // A fresh object for each pass leaves exactly one key out; erasing from a shared object
        // would hide which key was the required one.
        Json lacking = toJson(reliance);
        lacking.erase(key);
        EXPECT_THROW(decodeJson<UpstoxInstrument>(lacking.dump()), DecodeError);
    }
}

TEST(UpstoxInstrument, EqualAndHashedOverEveryField) {
    const UpstoxInstrument base{"ITC", "ITC", "NSE_EQ|INE154A01025", 2};
    // Six values go in and five stay: the second repeats the base, and the other four each differ
    // from it in one field, in turn symbol, name, key and decimals. A field left out of the
    // comparison would merge two of them and lower the count.
    const std::unordered_set<UpstoxInstrument> set{
        base,
        {"ITC", "ITC", "NSE_EQ|INE154A01025", 2},
        {"ITC (BSE)", "ITC", "NSE_EQ|INE154A01025", 2},
        {"ITC", "ITC Ltd", "NSE_EQ|INE154A01025", 2},
        {"ITC", "ITC", "BSE_EQ|INE154A01025", 2},
        {"ITC", "ITC", "NSE_EQ|INE154A01025", 1},
    };
    EXPECT_EQ(set.size(), 5u);
}

TEST(UpstoxWatchlist, StandardListInOrder) {
    const std::vector<std::pair<std::string, std::string>> expected{
        {"NIFTY", "NSE_INDEX|Nifty 50"},       {"SENSEX", "BSE_INDEX|SENSEX"},
        {"BANKNIFTY", "NSE_INDEX|Nifty Bank"}, {"RELIANCE", "NSE_EQ|INE002A01018"},
        {"HDFCBANK", "NSE_EQ|INE040A01034"},   {"TCS", "NSE_EQ|INE467B01029"},
        {"BHARTIARTL", "NSE_EQ|INE397D01024"}, {"ICICIBANK", "NSE_EQ|INE090A01021"},
        {"INFY", "NSE_EQ|INE009A01021"},       {"SBIN", "NSE_EQ|INE062A01020"},
        {"ITC", "NSE_EQ|INE154A01025"},        {"LT", "NSE_EQ|INE018A01030"},
        {"HINDUNILVR", "NSE_EQ|INE030A01027"},
    };
    const auto& standard = UpstoxWatchlist::standard();
    // A fatal check, since the loop below indexes the expected rows by the list's own size.
    ASSERT_EQ(standard.size(), expected.size());
    for (size_t i = 0; i < standard.size(); ++i) {
        SCOPED_TRACE(expected[i].first);
        EXPECT_EQ(standard[i].symbol, expected[i].first);
        EXPECT_EQ(standard[i].key, expected[i].second);
        EXPECT_EQ(standard[i].decimals, 2);
    }
    EXPECT_EQ(standard[0].name, "Nifty 50");
    EXPECT_EQ(standard[1].name, "BSE Sensex");
    EXPECT_EQ(standard[5].name, "Tata Consultancy Services");
    EXPECT_EQ(standard[11].name, "Larsen & Toubro");
    EXPECT_EQ(UpstoxWatchlist::limit, 50u);
}

TEST(UpstoxWatchlist, InstrumentsBySymbol) {
    const auto& standard = UpstoxWatchlist::standard();
    struct Row {
        const char* name;
        std::vector<std::string> symbols;
        std::vector<std::string> expected;
    };
    const Row rows[] = {
        {"no symbols: the whole list", {}, {}},
        {"lower case matches, unknown left out", {"reliance", "XYZ"}, {"RELIANCE"}},
        {"the symbols' order", {"TCS", "nifty", "Itc"}, {"TCS", "NIFTY", "ITC"}},
        {"nothing matches", {"XYZ"}, {}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const auto chosen = UpstoxWatchlist::instruments(row.symbols, standard);
        // An empty selection means no filter, so the list itself is the expected result and the
        // row's own expected column is not looked at. A selection that matches nothing is
        // different: it gives an empty result, not the whole list.
        if (row.symbols.empty()) {
            EXPECT_EQ(chosen, standard);
            continue;
        }
        std::vector<std::string> symbols;
        for (const auto& instrument : chosen)
            symbols.push_back(instrument.symbol);
        EXPECT_EQ(symbols, row.expected);
    }

    // The first instrument with the symbol wins.
    const std::vector<UpstoxInstrument> twice{{"ITC", "first", "NSE_EQ|A", 2},
                                              {"ITC", "second", "BSE_EQ|A", 2}};
    // The size check is fatal so that the next line can read element 0. Both instruments share the
    // symbol, and one requested symbol must still give one result.
    ASSERT_EQ(UpstoxWatchlist::instruments({"itc"}, twice).size(), 1u);
    EXPECT_EQ(UpstoxWatchlist::instruments({"itc"}, twice)[0].name, "first");
}

} // namespace
} // namespace corvane
