#pragma once

#include "markets/upstox/UpstoxInstrument.h"
#include "markets/upstox/UpstoxJson.h"

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace corvane {

// The exchanges' instrument catalogue: where the two gzipped instrument lists
// live, which of their entries become instruments and under which names, how a
// BSE listing that repeats an NSE one is left out or marked, and how a query
// ranks the catalogue. Pure functions; any thread.
//
// A list is read as a stream: inflated in chunks (Gunzip), cut into elements
// (JsonElementScanner), and only elements whose text names a wanted segment are
// decoded. Memory stays bounded by one chunk, one element and the instruments
// kept.
class UpstoxCatalog {
public:
    UpstoxCatalog() = delete;

    struct File {
        std::string_view exchange;
        std::string_view path; // under the instrument lists' host (build::instrumentsBase)

        bool operator==(const File&) const = default;
    };
    // The lists in the order they are read: NSE first, so NSE wins every clash.
    static constexpr std::array<File, 2> files{{
        {"NSE", "/market-quote/instruments/exchange/NSE.json.gz"},
        {"BSE", "/market-quote/instruments/exchange/BSE.json.gz"},
    }};

    // The instrument types (series) accepted for NSE shares.
    static constexpr std::array<std::string_view, 7> nseSeries{"EQ", "BE", "BZ", "SM", "ST", "RR", "IV"};

    // An element is decoded only when its bytes hold one of these, exactly as
    // written (the lists are compact JSON, with no space after the colon).
    static constexpr std::array<std::string_view, 4> wanted{
        R"("segment":"NSE_EQ")",
        R"("segment":"NSE_INDEX")",
        R"("segment":"BSE_EQ")",
        R"("segment":"BSE_INDEX")",
    };

    // Inflated bytes handed to the scanner at a time.
    static constexpr size_t chunkSize = 262144;
    // The longest element kept; a longer one is skipped and counted. Real
    // entries are well under a kilobyte.
    static constexpr size_t maximumEntrySize = size_t{1} << 20;
    // The most inflated text one list may hold. The NSE list, the larger one, is
    // about 50 MB; a download that inflates past this (a gzip bomb) is refused
    // rather than read on for minutes.
    static constexpr size_t maximumListSize = size_t{256} << 20;
    // Appended to a BSE symbol that is already taken.
    static constexpr std::string_view bseSuffix = " (BSE)";

    using Entry = Upstox::ListEntry;

    // What the BSE pass leaves out: NSE shares' ISINs (a BSE share with one of
    // them is the same company) and the symbols NSE took.
    struct Skipping {
        std::unordered_set<std::string> isins;
        std::unordered_set<std::string> symbols;
    };

    // The catalogue from the two downloaded lists, still gzipped: the NSE
    // instruments, then the BSE ones. Throws Gunzip::Malformed when either list is
    // not valid gzip data or its compressed stream is corrupt or cut short, and
    // SourceError::malformed when either inflates past maximumListSize.
    static std::vector<UpstoxInstrument> instruments(std::string_view nseGzip, std::string_view bseGzip);

    // The instruments of one gzipped list in file order, leaving out what
    // `skipping` names. Within the list the first instrument with a symbol wins;
    // a BSE instrument whose symbol is taken gets bseSuffix once, and is dropped
    // when that is taken too. Elements that name a wanted segment but do not
    // decode, are longer than maximumEntrySize or never close before the list
    // ends are skipped and their number is logged once ("providers"). Throws
    // Gunzip::Malformed, or SourceError::malformed past maximumListSize,
    // discarding everything.
    static std::vector<UpstoxInstrument> instrumentsFromGzip(std::string_view gzip, const Skipping& skipping);

    // At most `limit` instruments matching `query` (trimmed of spaces and tabs,
    // compared upper-cased), best first: exact symbol, symbol prefix, name
    // prefix, then a prefix of a word of the name (runs of letters and digits);
    // within each kind indices before shares, then the list's own order. A blank
    // query finds nothing.
    static std::vector<UpstoxInstrument> search(std::string_view query,
                                                const std::vector<UpstoxInstrument>& list, size_t limit);
};

} // namespace corvane
