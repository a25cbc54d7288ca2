/*
 * Feeds gzip-compressed JSON lists to UpstoxCatalog and checks which entries become instruments,
 * under which symbols and names, and how search ranks them. Helpers build entries from EntryFields
 * or raw text and compress them; oneList() reads a single list, while UpstoxCatalog::instruments()
 * merges two, the first winning. A damaged entry costs that entry and is logged as a count, but
 * broken gzip or a list past the size limit throws and fails the whole read. The search tests need
 * no gzip and run on ready lists.
 */
#include "markets/upstox/UpstoxCatalog.h"

#include "engine/http/SourceError.h"
#include "markets/Gunzip.h"
#include "markets/upstox/UpstoxWatchlist.h"
#include "tests/support/Gzip.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TestData.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace corvane {
namespace {

using testing::gzipCompress;

// One list object written the way the service writes them: compact JSON.
struct EntryFields {
    std::string segment;
    std::string key;
    std::string symbol;
    // An optional left empty drops its key from the JSON. A null value is a different case and is
    // written as raw text where a test needs it.
    std::optional<std::string> name;
    std::optional<std::string> type;
    std::optional<std::string> isin;
    std::optional<std::string> shortName;
};

std::string entry(const EntryFields& f) {
    Json object = Json::object();
    object["segment"] = f.segment;
    if (f.name)
        object["name"] = *f.name;
    object["exchange"] = f.segment.substr(0, 3);
    if (f.isin)
        object["isin"] = *f.isin;
    if (f.type)
        object["instrument_type"] = *f.type;
    object["instrument_key"] = f.key;
    object["lot_size"] = 1;
    object["trading_symbol"] = f.symbol;
    if (f.shortName)
        object["short_name"] = *f.shortName;
    // dump() without arguments puts no blank after a colon. That matters: the reader looks for the
    // segment as compact text, and an entry written with a blank there is passed over.
    return object.dump();
}

EntryFields nseShare(std::string symbol, std::string isin, std::string name, std::string type = "EQ") {
    return {"NSE_EQ", "NSE_EQ|" + isin, std::move(symbol), std::move(name), std::move(type),
            isin,     std::nullopt};
}

EntryFields bseShare(std::string symbol, std::string isin, std::string name) {
    return {"BSE_EQ", "BSE_EQ|" + isin, std::move(symbol), std::move(name), "A", isin, std::nullopt};
}

// The key is built from the name, not the symbol, so Nifty 50 with the symbol NIFTY gets
// NSE_INDEX|Nifty 50.
EntryFields index(std::string segment, std::string name, std::string symbol) {
    return {segment, segment + "|" + name, std::move(symbol), name, "INDEX", std::nullopt, std::nullopt};
}

std::string list(const std::vector<std::string>& elements) {
    std::string text = "[";
    for (size_t i = 0; i < elements.size(); ++i)
        text += (i ? "," : "") + elements[i];
    return gzipCompress(text + "]");
}

std::string list(const std::vector<EntryFields>& entries) {
    std::vector<std::string> elements;
    for (const auto& e : entries)
        elements.push_back(entry(e));
    return list(elements);
}

// A default Skipping holds nothing from an earlier list, so the entries are judged on their own
// and against each other only.
std::vector<UpstoxInstrument> oneList(const std::string& gzip) {
    return UpstoxCatalog::instrumentsFromGzip(gzip, UpstoxCatalog::Skipping{});
}

std::vector<std::string> symbols(const std::vector<UpstoxInstrument>& instruments) {
    std::vector<std::string> out;
    for (const auto& instrument : instruments)
        out.push_back(instrument.symbol);
    return out;
}

TEST(UpstoxCatalog, ReadsTheServicesOwnSampleRecords) {
    const auto sample =
        oneList(gzipCompress(testing::readTestData("realdata/upstox/instruments-sample.json")));
    EXPECT_EQ(sample, (std::vector<UpstoxInstrument>{
                          {"JOCIL", "JOCIL", "NSE_EQ|INE839G01010", 2},
                          {"AUTO", "Auto", "BSE_INDEX|AUTO", 2},
                      }));
    // The same records in a file written by the gzip tool, its name in the header.
    EXPECT_EQ(oneList(testing::readTestData("upstox/instruments-sample.json.gz")), sample);

    // The suspended (series BE) listing comes first and wins; the same symbol
    // again is dropped.
    const auto others = oneList(
        gzipCompress(testing::readTestData("realdata/upstox/instruments-suspended-mtf-mis-examples.json")));
    EXPECT_EQ(others, (std::vector<UpstoxInstrument>{
                          {"JOCIL", "Jocil Limited", "NSE_EQ|INE839G01010", 2},
                          {"RELIANCE", "Reliance Industries", "NSE_EQ|INE002A01018", 2},
                      }));
}

TEST(UpstoxCatalog, AcceptsSharesByTheirSeriesAndISIN) {
    struct Row {
        const char* name;
        EntryFields entry;
        bool kept;
    };
    std::vector<Row> rows;
    // The series come from the catalogue's own table, so a series added there is tested without a
    // change here.
    for (std::string_view series : UpstoxCatalog::nseSeries)
        rows.push_back({"NSE series",
                        nseShare("S" + std::string(series), "INE000A01011", "X", std::string(series)), true});
    EntryFields untyped = nseShare("UNTYPED", "INE000A01011", "X");
    untyped.type.reset();
    EntryFields noISIN = bseShare("NOISIN", "INE000A01011", "X");
    noISIN.isin.reset();
    // U+00A0 is a no-break space, so trimming has to know blanks beyond ASCII for this symbol to
    // count as empty.
    EntryFields blank = nseShare(" \t\u00A0", "INE000A01011", "X");
    EntryFields padded = nseShare("  PADDED\t", "INE000A01011", "X");
    // A BSE share is taken by its ISIN: 12 characters, starting with INE, with 01 as the eighth
    // and ninth. INE123B01017 passes, while INE123B04011 has 04 there. The ISINs of 11 and 13
    // characters have the right start and the 01, so only their length refuses them. The futures
    // and currency rows have the type EQ, so the segment alone refuses them.
    const Row more[] = {
        {"NSE futures series", nseShare("FUT", "INE000A01011", "X", "FUT"), false},
        {"NSE bond series", nseShare("GB", "INE000A01011", "X", "GB"), false},
        {"NSE series in lower case", nseShare("LOWER", "INE000A01011", "X", "eq"), false},
        {"NSE share without a type", untyped, false},
        {"BSE equity share", bseShare("BSEONLY", "INE123B01017", "X"), true},
        {"BSE fund (no INE)", bseShare("FUND", "INF109K01Z48", "X"), false},
        {"BSE preference share (not 01)", bseShare("PREF", "INE123B04011", "X"), false},
        {"BSE ISIN of 11 characters", bseShare("SHORT", "INE123B0101", "X"), false},
        {"BSE ISIN of 13 characters", bseShare("LONG", "INE123B010177", "X"), false},
        {"BSE share without an ISIN", noISIN, false},
        {"NSE index", index("NSE_INDEX", "Nifty 50", "NIFTY"), true},
        {"BSE index", index("BSE_INDEX", "SENSEX", "SENSEX"), true},
        {"trading symbol of spaces", blank, false},
        {"futures segment", {"NSE_FO", "NSE_FO|1", "FO", "X", "EQ", std::nullopt, std::nullopt}, false},
        {"currency segment", {"NCD_FO", "NCD_FO|1", "CD", "X", "EQ", std::nullopt, std::nullopt}, false},
    };
    rows.insert(rows.end(), std::begin(more), std::end(more));

    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const auto kept = oneList(list({row.entry}));
        ASSERT_EQ(kept.size(), row.kept ? 1u : 0u);
        if (row.kept) {
            EXPECT_EQ(kept[0].key, row.entry.key);
            EXPECT_EQ(kept[0].decimals, 2);
        }
    }
    EXPECT_EQ(symbols(oneList(list({padded}))), std::vector<std::string>{"PADDED"});
}

TEST(UpstoxCatalog, NamesComeFromTheShortNameOrTheCapitalizedName) {
    struct Row {
        const char* name;
        std::optional<std::string> shortName;
        std::optional<std::string> fullName;
        std::string expected;
    };
    // A short name that is not blank is trimmed and used as written, even in capitals. Otherwise
    // the full name is trimmed, and if it is all capitals each word after a blank keeps just its
    // first one: BAJAJ-AUTO LIMITED becomes Bajaj-auto Limited. Without either, the symbol goes
    // through the same step, TCS to Tcs.
    const Row rows[] = {
        {"short name, trimmed", "  Reliance Industries\t", "RELIANCE INDUSTRIES LTD", "Reliance Industries"},
        {"blank short name", " ", "RELIANCE INDUSTRIES LTD", "Reliance Industries Ltd"},
        {"short name as written", "HDFC BANK", "HDFC BANK LTD", "HDFC BANK"},
        {"capitals", std::nullopt, "LARSEN & TOUBRO LTD.", "Larsen & Toubro Ltd."},
        {"hyphen is no word break", std::nullopt, "BAJAJ-AUTO LIMITED", "Bajaj-auto Limited"},
        {"mixed case stays", std::nullopt, "HDFC Bank", "HDFC Bank"},
        {"trimmed first", std::nullopt, "\u2003 ITC LTD ", "Itc Ltd"},
        {"no name: the symbol", std::nullopt, std::nullopt, "Tcs"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EntryFields e = nseShare("TCS", "INE467B01029", "");
        e.name = row.fullName;
        e.shortName = row.shortName;
        const auto kept = oneList(list({e}));
        ASSERT_EQ(kept.size(), 1u);
        EXPECT_EQ(kept[0].name, row.expected);
    }
}

TEST(UpstoxCatalog, BSEListingsOfNSESharesAreLeftOutOrMarked) {
    // The second ITC has another ISIN, but its symbol is already taken within this list and an NSE
    // listing gets no suffix, so it is dropped.
    const std::string nse = list({
        nseShare("RELIANCE", "INE002A01018", "RELIANCE INDUSTRIES LTD"),
        nseShare("ITC", "INE154A01025", "ITC LTD"),
        index("NSE_INDEX", "Nifty 50", "NIFTY"),
        nseShare("ITC", "INE154A01999", "ITC AGAIN", "BE"),
    });
    const std::string bse = list({
        bseShare("RELIANCE", "INE002A01018", "RELIANCE INDUSTRIES LTD"),  // same company: left out
        bseShare("RELIANCE2", "INE002A01018", "RELIANCE INDUSTRIES LTD"), // same ISIN, other symbol: left out
        bseShare("ITC", "INE999Z01011", "ITC HOTELS"),                    // symbol taken by NSE
        bseShare("ITC", "INE999Z01029", "ITC THIRD"),                     // suffixed symbol taken too
        index("BSE_INDEX", "SENSEX", "SENSEX"),
        index("BSE_INDEX", "NIFTY", "NIFTY"), // an index symbol NSE took
        bseShare("ONLYBSE", "INE888Y01018", "ONLY ON BSE"),
        bseShare("ONLYBSE", "INE888Y01026", "ONLY ON BSE TWICE"), // within BSE: suffixed once
    });
    const auto catalogue = UpstoxCatalog::instruments(nse, bse);
    // A BSE entry whose ISIN came with the NSE list is dropped, which removes both RELIANCE
    // listings. Any other whose symbol is taken gets " (BSE)": ITC HOTELS becomes ITC (BSE). ITC
    // THIRD finds ITC and ITC (BSE) both taken and is dropped. Three entries from NSE and five
    // from BSE remain.
    EXPECT_EQ(symbols(catalogue), (std::vector<std::string>{"RELIANCE", "ITC", "NIFTY", "ITC (BSE)", "SENSEX",
                                                            "NIFTY (BSE)", "ONLYBSE", "ONLYBSE (BSE)"}));
    EXPECT_EQ(catalogue[3], (UpstoxInstrument{"ITC (BSE)", "Itc Hotels", "BSE_EQ|INE999Z01011", 2}));
    EXPECT_EQ(catalogue[5].key, "BSE_INDEX|NIFTY");

    // The first list wins every clash, and only BSE listings are ever marked: read
    // second, the NSE listings are all dropped.
    const auto swapped = UpstoxCatalog::instruments(bse, nse);
    // RELIANCE2 is kept this time: a shared ISIN drops an entry only against the other list, not
    // within one list.
    EXPECT_EQ(symbols(swapped), (std::vector<std::string>{"RELIANCE", "RELIANCE2", "ITC", "ITC (BSE)",
                                                          "SENSEX", "NIFTY", "ONLYBSE", "ONLYBSE (BSE)"}));
}

TEST(UpstoxCatalog, OnlyWantedSegmentsAreDecodedAndBrokenOnesCounted) {
    testing::LogCapture log;
    const std::vector<std::string> elements{
        // Wanted segment, but a required key of the wrong type or missing.
        R"({"segment":"NSE_EQ","instrument_key":7,"trading_symbol":"BAD1"})",
        R"({"segment":"BSE_INDEX","instrument_key":"BSE_INDEX|X"})",
        R"({"segment":"NSE_EQ","instrument_key":"NSE_EQ|INE000A01011","trading_symbol":"BAD3","name":null,"short_name":5})",
        // A wanted segment after an unwanted one, far into the element.
        R"({"segment":"NSE_FO","instrument_key":5,"padding":"................................................","other":{"segment":"BSE_EQ"}})",
        // Unwanted segments are never decoded, broken or not.
        R"({"segment":"NSE_FO","instrument_key":7})",
        R"({"segment": "NSE_EQ","instrument_key":"NSE_EQ|INE000A01011","trading_symbol":"SPACED","instrument_type":"EQ"})",
        // A wanted segment deeper down passes the prefilter; the entry's own
        // segment then refuses it, silently.
        R"({"other":{"segment":"NSE_EQ"},"segment":"NSE_FO","instrument_key":"k","trading_symbol":"NESTED"})",
        // Optional keys may be null; a brace in a string is text.
        R"({"segment":"NSE_EQ","name":null,"isin":null,"instrument_type":"EQ","instrument_key":"NSE_EQ|INE000A01011","trading_symbol":"GOOD}","short_name":null})",
    };
    const auto kept = oneList(list(elements));
    EXPECT_EQ(symbols(kept), std::vector<std::string>{"GOOD}"});
    // The four are BAD1, the entry with no trading symbol, BAD3, and the NSE_FO one whose nested
    // BSE_EQ gets it past the prefilter to a key of the wrong type. SPACED is neither kept nor
    // counted, because the blank after its colon keeps the prefilter from matching.
    EXPECT_EQ(log.messages(LogCategory::providers),
              std::vector<std::string>{"Upstox instruments: skipped 4 unreadable entries"});
}

TEST(UpstoxCatalog, ElementsAcrossChunkBoundariesAndOversizedOnes) {
    testing::LogCapture log;
    // About 3 chunks of inflated text; names with braces, brackets and escaped
    // quotes, so that some of them straddle a chunk boundary.
    std::vector<std::string> elements;
    std::vector<std::string> expected;
    size_t length = 0;
    for (int i = 0; length < 3 * UpstoxCatalog::chunkSize; ++i) {
        const std::string symbol = "S" + std::to_string(i);
        // The run of brackets grows from 0 to 96 and starts over, which varies the entry lengths,
        // so chunk boundaries fall at different places within them.
        EntryFields e = nseShare(symbol, "INE000A01011",
                                 "A \"}{\" ]" + std::string(static_cast<size_t>(i % 97), '[') + " CO");
        elements.push_back(entry(e));
        expected.push_back(symbol);
        length += elements.back().size() + 1;
        if (i == 100) {
            // One element past the limit, in the middle of the list.
            EntryFields huge =
                nseShare("HUGE", "INE000A01011", std::string(UpstoxCatalog::maximumEntrySize, 'H'));
            elements.push_back(entry(huge));
        }
    }
    const auto kept = oneList(list(elements));
    // HUGE is absent from expected: its name alone fills maximumEntrySize, and reading must pick
    // up again at the entry after it.
    EXPECT_EQ(symbols(kept), expected);
    // Entry 5 has 5 % 97 = 5 opening brackets, and CO becomes Co because the name has no small
    // letters.
    EXPECT_EQ(kept[5].name, "A \"}{\" ][[[[[ Co");
    EXPECT_EQ(log.messages(LogCategory::providers),
              std::vector<std::string>{"Upstox instruments: skipped 1 unreadable entries"});
}

TEST(UpstoxCatalog, AListThatNeverEndsIsRefusedAtItsLimit) {
    // Downloads of a few hundred kilobytes that inflate past the limit: blanks
    // between elements, and an element that never closes.
    const std::string good = list({nseShare("ITC", "INE154A01025", "ITC LTD")});
    const std::string open = R"([{"segment":"NSE_EQ","name":")";
    const std::string blanks = "[" + entry(nseShare("TCS", "INE467B01029", "TCS")) + ",";
    const SourceError tooLarge =
        SourceError::malformed("instrument list larger than 268435456 bytes inflated");
    // Returns the SourceError so that it can be compared; an exception of another type passes
    // through and fails the test. ADD_FAILURE only records, so a value must still be returned
    // after it.
    const auto failure = [](const auto& read) {
        try {
            read();
        } catch (const SourceError& error) {
            return error;
        }
        ADD_FAILURE() << "read to the end";
        return SourceError::malformed("");
    };
    const std::string blankBomb = testing::gzipBomb(blanks, ' ', UpstoxCatalog::maximumListSize);
    EXPECT_LT(blankBomb.size(), size_t{1} << 20);
    // The filler alone is maximumListSize long and the prefix comes on top, so the list is past
    // the limit by the prefix's length. It is refused as the first list here and as the second
    // below.
    EXPECT_EQ(failure([&] { UpstoxCatalog::instruments(blankBomb, good); }), tooLarge);
    const std::string openBomb = testing::gzipBomb(open, 'x', UpstoxCatalog::maximumListSize);
    EXPECT_EQ(failure([&] { UpstoxCatalog::instruments(good, openBomb); }), tooLarge);

    // A list of exactly the limit still reads; the element left open is skipped.
    testing::LogCapture log;
    // The filler is shortened by the prefix, so the total is exactly maximumListSize: the limit
    // itself is still allowed.
    const std::string full = testing::gzipBomb(open, 'x', UpstoxCatalog::maximumListSize - open.size());
    EXPECT_TRUE(oneList(full).empty());
    EXPECT_EQ(log.messages(LogCategory::providers),
              std::vector<std::string>{"Upstox instruments: skipped 1 unreadable entries"});
}

TEST(UpstoxCatalog, AnElementLeftOpenWhenTheListEndsIsCountedAsUnreadable) {
    testing::LogCapture log;
    const std::string itc = entry(nseShare("ITC", "INE154A01025", "ITC LTD"));
    // The gzip stream is whole and only the JSON in it is cut off, so the entry before the cut is
    // kept.
    EXPECT_EQ(symbols(oneList(gzipCompress("[" + itc + R"(,{"segment":"NSE_EQ","name":"CUT O)"))),
              std::vector<std::string>{"ITC"});
    EXPECT_EQ(log.messages(LogCategory::providers),
              std::vector<std::string>{"Upstox instruments: skipped 1 unreadable entries"});

    // A list whose array is left open after a whole element lost nothing.
    testing::LogCapture quiet;
    EXPECT_EQ(symbols(oneList(gzipCompress("[" + itc))), std::vector<std::string>{"ITC"});
    EXPECT_TRUE(quiet.messages(LogCategory::providers).empty());
}

TEST(UpstoxCatalog, BadGzipFailsTheWholeCatalogue) {
    const std::string good = list({nseShare("ITC", "INE154A01025", "ITC LTD")});
    std::string cut =
        list({nseShare("ITC", "INE154A01025", "ITC LTD"), nseShare("TCS", "INE467B01029", "TCS")});
    // A gzip stream ends with 8 bytes of checksum and length, so cutting 12 also takes the last 4
    // bytes of compressed data.
    cut.resize(cut.size() - 12);
    EXPECT_THROW(UpstoxCatalog::instruments(good, cut), Gunzip::Malformed);
    // Plain JSON is not accepted in place of gzip, nor, below, is an empty download taken for an
    // empty list.
    EXPECT_THROW(UpstoxCatalog::instruments("[]", good), Gunzip::Malformed);
    EXPECT_THROW(UpstoxCatalog::instruments(good, ""), Gunzip::Malformed);
    // A properly compressed empty list is no error. The type is spelled out because a bare {}
    // would fit both overloads of list().
    EXPECT_EQ(UpstoxCatalog::instruments(good, list(std::vector<std::string>{})).size(), 1u);
}

TEST(UpstoxCatalog, SearchRanksTheStandardList) {
    const auto& standard = UpstoxWatchlist::standard();
    struct Row {
        const char* query;
        std::vector<std::string> symbols;
    };
    // A match starts at a symbol, a name or a word of a name. "larsen & t" is the start of a name;
    // "& toubro" and "&" begin at a sign that starts no word, so they find nothing. Queries are
    // trimmed and case is ignored, and a blank one finds nothing rather than everything.
    const Row rows[] = {
        // NIFTY exact (index), BANKNIFTY by its name "Nifty Bank" (index).
        {"nifty", {"NIFTY", "BANKNIFTY"}},
        // BANKNIFTY by symbol prefix (index), then the word BANK in three shares' names.
        {"bank", {"BANKNIFTY", "HDFCBANK", "ICICIBANK", "SBIN"}},
        {"  tcs\t", {"TCS"}},
        {"TCS", {"TCS"}},
        // Symbol prefix before name prefix before word of a name.
        {"in", {"INFY", "RELIANCE", "SBIN"}},
        {"i", {"ICICIBANK", "INFY", "ITC", "RELIANCE", "SBIN"}},
        {"bse", {"SENSEX"}},
        {"&", {}},
        {"larsen & t", {"LT"}},
        {"& toubro", {}},
        {"", {}},
        {" \t ", {}},
        {"xyz", {}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.query);
        EXPECT_EQ(symbols(UpstoxCatalog::search(row.query, standard, 25)), row.symbols);
    }
    // The limit cuts after ranking, so the best two of the four remain.
    EXPECT_EQ(symbols(UpstoxCatalog::search("bank", standard, 2)),
              (std::vector<std::string>{"BANKNIFTY", "HDFCBANK"}));
    EXPECT_TRUE(UpstoxCatalog::search("bank", standard, 0).empty());
}

TEST(UpstoxCatalog, SearchReadsNamesBeyondASCII) {
    const std::vector<UpstoxInstrument> list{
        {"SOCGEN", "Société Générale", "NSE_EQ|INE000A01011", 2},
        {"ÉTOILE", "Étoile Ltd", "NSE_EQ|INE000A01029", 2},
        {"STRASSE", "Große Straße", "NSE_EQ|INE000A01037", 2},
    };
    struct Row {
        const char* query;
        std::vector<std::string> symbols;
    };
    // Case is folded for accented letters too, so GÉNÉRALE finds Générale, but accents count:
    // "gene" finds nothing. "strasse" is the start of the symbol STRASSE and matches there,
    // whatever happens to the ß in the name.
    const Row rows[] = {
        {"géné", {"SOCGEN"}}, {"GÉNÉRALE", {"SOCGEN"}}, {"étoile", {"ÉTOILE"}}, {"strasse", {"STRASSE"}},
        {"gene", {}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.query);
        EXPECT_EQ(symbols(UpstoxCatalog::search(row.query, list, 25)), row.symbols);
    }
}

} // namespace
} // namespace corvane
