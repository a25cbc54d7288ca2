// The exchanges' instrument lists and the catalogue's cache file. The input is
// read as a gzipped list (the download as it comes), and as the inflated text of
// one, gzipped here so that the scanner and the entry reader see every byte of
// it; that text is also cut into pieces of sizes taken from the input, and each
// way of cutting must find the same elements, and read as one entry, where the
// quick reader must agree with the full one. Last, the input is read as the
// cache file, and the catalogues found are searched.

#include "engine/base/Json.h"
#include "engine/http/SourceError.h"
#include "fuzz/FuzzDisplay.h"
#include "markets/Gunzip.h"
#include "markets/JsonElementScanner.h"
#include "markets/SymbolSearch.h"
#include "markets/Watchlist.h"
#include "markets/upstox/UpstoxCatalog.h"
#include "markets/upstox/UpstoxJson.h"

#include <zlib.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace corvane {
namespace {

// Small enough that the input's elements overflow it now and then.
constexpr size_t smallMaximum = 200;

std::string gzip(std::string_view data) {
    // 15 window bits plus 16: a gzip header and trailer. The fastest level: the
    // compressed form does not matter here, only that it inflates to `data`.
    z_stream stream{};
    if (deflateInit2(&stream, 1, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        std::abort();
    std::string out(deflateBound(&stream, static_cast<uLong>(data.size())), '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    stream.avail_in = static_cast<uInt>(data.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    if (deflate(&stream, Z_FINISH) != Z_STREAM_END)
        std::abort();
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

struct Scan {
    std::vector<std::string> elements;
    int64_t oversized = 0;
    bool unfinished = false;

    bool operator==(const Scan&) const = default;
};

// The elements of `text` fed in pieces of `pieceSize` bytes (the whole text at once for 0).
Scan scan(std::string_view text, size_t pieceSize, size_t maximum) {
    JsonElementScanner scanner(maximum);
    Scan out;
    const auto keep = [&](std::string_view element) {
        out.elements.emplace_back(element);
    };
    if (pieceSize == 0)
        scanner.feed(text, keep);
    else
        for (size_t at = 0; at < text.size(); at += pieceSize)
            scanner.feed(text.substr(at, pieceSize), keep);
    out.oversized = scanner.oversized();
    out.unfinished = scanner.hasUnfinishedElement();
    return out;
}

// The whole text at once takes the 64-byte path wherever an element is long
// enough; one byte at a time never does. Both, and pieces in between, must agree.
void scanEveryWay(std::string_view text) {
    const size_t pieceSize = text.empty() ? 1 : 1 + static_cast<unsigned char>(text[0]) % 97;
    for (const size_t maximum : {smallMaximum, UpstoxCatalog::maximumEntrySize}) {
        const Scan whole = scan(text, 0, maximum);
        for (const Scan& other : {scan(text, 1, maximum), scan(text, pieceSize, maximum)})
            if (other != whole)
                std::abort();
        for (const auto& element : whole.elements)
            if (element.size() > maximum || element.front() != '{' || element.back() != '}')
                std::abort();
    }
}

// The quick reader of flat list entries must read an element exactly as the full reader does.
void readEntryBothWays(std::string_view element) {
    std::optional<Upstox::ListEntry> quick, full;
    try {
        quick = Upstox::ListEntry::decode(element);
    } catch (const DecodeError&) {
    } catch (const Json::exception&) {
    }
    try {
        full = decodeJson<Upstox::ListEntry>(element);
    } catch (const DecodeError&) {
    } catch (const Json::exception&) {
    }
    if (quick != full)
        std::abort();
}

void search(const std::vector<UpstoxInstrument>& catalogue, std::string_view text) {
    for (std::string_view query : {std::string_view("nifty"), std::string_view("bank"), text.substr(0, 12)})
        (void)UpstoxCatalog::search(query, catalogue, SymbolSearch::resultLimit);
    if (!catalogue.empty()) {
        std::vector<UpstoxInstrument> list = Watchlist::adding(catalogue.front(), {});
        list = Watchlist::moving(catalogue.front().key, -3, list);
        (void)Watchlist::removing(catalogue.back().key, list);
    }
}

} // namespace
} // namespace corvane

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    corvane::fuzzing::silenceLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace corvane;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);

    // The download as it comes: a gzip file, or not.
    try {
        size_t inflated = 0;
        Gunzip::inflate(bytes, 4096, [&](std::string_view piece) { inflated += piece.size(); });
        search(UpstoxCatalog::instrumentsFromGzip(bytes, UpstoxCatalog::Skipping{}), bytes);
    } catch (const Gunzip::Malformed&) {
    } catch (const SourceError&) {
    }

    // The inflated text of a list, as NSE's and as BSE's.
    const std::string list = gzip(bytes);
    search(UpstoxCatalog::instruments(list, list), bytes);
    scanEveryWay(bytes);
    readEntryBothWays(bytes);

    // The cache file.
    try {
        const auto saved = decodeJson<SymbolSearch::Saved>(bytes);
        (void)SymbolSearch::isFresh(saved.fetchedAt, saved.fetchedAt + 60);
        search(saved.instruments, bytes);
        (void)encodeJson(saved);
    } catch (const DecodeError&) {
    } catch (const Json::exception&) {
    }
    return 0;
}
