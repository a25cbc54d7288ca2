// The instrument catalogue on full-size synthetic lists in the service's format
// (NSE: over 100,000 records, about 50 MB of JSON; BSE: about 17,000 records),
// all on the same bytes: inflating alone (the floor), building the catalogue
// from the gzipped lists, parsing the whole inflated documents with
// nlohmann_json (what a naive reader does), and searches of the catalogue.
//
// Peak memory is measured in processes of their own, started from this one:
//   corvane_bench_catalog --peak-memory catalogue|naive NSE.json.gz BSE.json.gz
// reads the two files, does the work once and prints its peak resident size.
#include "engine/base/Numbers.h"
#include "markets/Gunzip.h"
#include "markets/upstox/UpstoxCatalog.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>
#include <zlib.h>

#include <sys/resource.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <random>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace corvane {
namespace {

namespace fs = std::filesystem;

// Record counts of the real lists.
constexpr size_t nseRecords = 104000;
constexpr size_t bseRecords = 17000;

// What the lists hold, in shares of their records: NSE is mostly futures and
// options, BSE mostly shares.
constexpr size_t nseShares = 2600;      // accepted series (EQ, BE, SM, ...)
constexpr size_t nseOtherEquity = 1500; // bonds and other series
constexpr size_t nseIndices = 130;
constexpr size_t bseShares = 12400; // a quarter also listed on NSE, some funds
constexpr size_t bseIndices = 110;

constexpr std::array<std::string_view, 24> words{
    "BHARAT", "INDIA",  "TATA",     "STEEL",  "POWER", "BANK",    "FINANCE",  "MOTORS",
    "CHEM",   "PHARMA", "TEXTILES", "CEMENT", "SUGAR", "INFRA",   "ENERGY",   "AGRO",
    "PAPER",  "GLASS",  "LABS",     "METALS", "FOODS", "CAPITAL", "HOLDINGS", "SYSTEMS",
};
constexpr std::array<std::string_view, 7> nseSeries{"EQ", "EQ", "EQ", "BE", "SM", "ST", "BZ"};
constexpr std::array<std::string_view, 5> otherSeries{"N1", "GB", "GS", "TB", "W1"};
constexpr std::array<std::string_view, 12> months{"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                                  "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};

// Writes list records the way the service does: compact JSON, one array.
class ListWriter {
public:
    // The seed fixes the sequence of random draws. The generator is the only state a writer keeps;
    // the text goes into the string the caller passes, so one writer can fill several lists.
    explicit ListWriter(uint64_t seed)
        : m_random(seed) {}

    // Gives 0 to n - 1 and moves the generator on by one draw, so adding or removing a call
    // changes the values drawn after it. n must not be zero.
    size_t below(size_t n) { return static_cast<size_t>(m_random() % n); }

    // Four letters of a word, then n / 24 + 1 in base 26 with the lowest digit first and A as
    // zero: 0 gives BHARB, 24 gives BHARC, 600 gives BHARAB. The added 1 guarantees at least one
    // letter, and different numbers get different symbols.
    std::string symbol(size_t n) {
        std::string out(words[n % words.size()].substr(0, 4));
        for (size_t v = n / words.size() + 1; v > 0; v /= 26)
            out += static_cast<char>('A' + v % 26);
        return out;
    }
    // Number 5 gives BANK STEEL LIMITED: word 5, word 5 / 7 + 3 = 3, and LTD only for multiples of
    // three. Names repeat every 168 numbers, so unlike symbols they do not tell records apart.
    std::string company(size_t n) {
        return std::string(words[n % words.size()]) + " " + std::string(words[(n / 7 + 3) % words.size()]) +
               (n % 3 ? " LIMITED" : " LTD");
    }
    // Twelve characters: the three-letter prefix, n as four base-36 digits with the lowest first,
    // 01, two digits from 10 to 98 and one more digit. For example, 50 becomes E100, as 50 is 1 *
    // 36 + 14. Four digits keep numbers below 36^4 = 1679616 apart.
    std::string isin(size_t n, std::string_view country = "INE") {
        static constexpr std::string_view alphabet = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
        std::string out(country);
        for (size_t v = n, i = 0; i < 4; ++i, v /= 36)
            out += alphabet[v % 36];
        return out + "01" + formatInteger(static_cast<int64_t>(10 + below(89))) +
               formatInteger(static_cast<int64_t>(below(10)));
    }

    void begin(std::string& out) { out += '['; }
    void end(std::string& out) { out += ']'; }

    // Appends one equity record. The first three letters of the segment are the exchange, the
    // series goes into instrument_type, and the key joins segment and ISIN with a bar. The
    // optional short name is the first word of the company name.
    void share(std::string& out, std::string_view segment, size_t n, std::string_view series,
               std::string_view isin, bool shortName) {
        separate(out);
        const std::string exchange(segment.substr(0, 3));
        out += R"({"segment":")" + std::string(segment) + R"(","name":")" + company(n) + R"(","exchange":")" +
               exchange + R"(","isin":")" + std::string(isin) + R"(","instrument_type":")" +
               std::string(series) + R"(","instrument_key":")" + std::string(segment) + "|" +
               std::string(isin) + R"(","lot_size":1,"freeze_quantity":100000.0,"exchange_token":")" +
               formatInteger(static_cast<int64_t>(1000 + n)) + R"(","tick_size":5.0,"trading_symbol":")" +
               symbol(n) + "\"";
        if (shortName)
            out += R"(,"short_name":")" + company(n).substr(0, company(n).find(' ')) + "\"";
        out += R"(,"security_type":"NORMAL","qty_multiplier":1.0})";
    }

    // An index has no ISIN, so its key is built from the name: number 90000 on NSE gives
    // NSE_INDEX|Nifty BHARHOF. Outside NSE the name is the bare symbol.
    void index(std::string& out, std::string_view segment, size_t n) {
        separate(out);
        const std::string name = std::string(segment.starts_with("NSE") ? "Nifty " : "") + symbol(n);
        out += R"({"segment":")" + std::string(segment) + R"(","name":")" + name + R"(","exchange":")" +
               std::string(segment.substr(0, 3)) + R"(","instrument_type":"INDEX","instrument_key":")" +
               std::string(segment) + "|" + name + R"(","exchange_token":")" +
               formatInteger(static_cast<int64_t>(n)) + R"(","trading_symbol":")" + symbol(n) + "\"}";
    }

    // Appends one future or option. Type, expiry, month and day follow from n, while underlying,
    // strike and lot are drawn at random.
    void derivative(std::string& out, std::string_view segment, size_t n) {
        separate(out);
        // Drawn from the numbers makeLists uses for the NSE shares, for BSE derivatives too, so
        // the company name and symbol here match those of a share record.
        const size_t underlying = below(nseShares);
        // Strikes run from 50 to 20000 in steps of 50. Futures get one as well, so the records
        // share one shape.
        const int64_t strike = static_cast<int64_t>(50 * (1 + below(400)));
        // Every fifth record is a future; of the others, odd numbers are CE and even ones PE. So
        // 10 is a future, 7 a CE and 8 a PE.
        const std::string_view type = n % 5 == 0 ? "FUT" : (n % 2 ? "CE" : "PE");
        const std::string month(months[n % months.size()]);
        const std::string token = formatInteger(static_cast<int64_t>(30000 + n));
        const int64_t lot = static_cast<int64_t>(25 * (1 + below(400)));
        out += R"({"weekly":)" + std::string(n % 4 ? "false" : "true") + R"(,"segment":")" +
               std::string(segment) + R"(","name":")" + company(underlying) + R"(","exchange":")" +
               std::string(segment.substr(0, 3)) + R"(","expiry":)" +
               formatInteger(1706207399000 + static_cast<int64_t>(n % 40) * 604800000) +
               R"(,"instrument_type":")" + std::string(type) + R"(","underlying_symbol":")" +
               symbol(underlying) + R"(","instrument_key":")" + std::string(segment) + "|" + token +
               R"(","lot_size":)" + formatInteger(lot) + R"(,"freeze_quantity":)" + formatInteger(lot * 20) +
               R"(.0,"exchange_token":")" + token + R"(","minimum_lot":)" + formatInteger(lot) +
               R"(,"underlying_key":")" + std::string(segment.substr(0, 3)) + "_EQ|" + isin(underlying) +
               R"(","tick_size":5.0,"underlying_type":"EQUITY","trading_symbol":")" + symbol(underlying) +
               " " + formatInteger(strike) + " " + std::string(type) + " " +
               formatInteger(static_cast<int64_t>(1 + n % 28)) + " " + month + R"( 24","strike_price":)" +
               formatInteger(strike) + R"(.0,"qty_multiplier":1.0})";
    }

private:
    // Puts a comma before every record but the first, which is recognised by the opening bracket
    // still being the last character. begin must therefore have run on the string, as back() needs
    // a non-empty one.
    void separate(std::string& out) {
        if (out.back() != '[')
            out += ',';
    }

    std::mt19937_64 m_random;
};

// Compresses the whole text in a single deflate call, which works because the output buffer is
// sized for the worst case beforehand.
std::string gzip(std::string_view data) {
    // 15 window bits plus 16: a gzip header and trailer, as the service's files have.
    z_stream stream{};
    if (deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        throw std::runtime_error("deflateInit2 failed");
    // The bound is asked for after deflateInit2 because it depends on the stream's settings, the
    // gzip wrapper among them.
    std::string out(deflateBound(&stream, static_cast<uLong>(data.size())), '\0');
    // The cast is there for zlib's non-const input pointer; deflate only reads through it.
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    stream.avail_in = static_cast<uInt>(data.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    const int result = deflate(&stream, Z_FINISH);
    // Cuts the worst-case buffer down to the bytes really written.
    out.resize(stream.total_out);
    // The stream is released before the result is checked, so the throw below does not leak it.
    deflateEnd(&stream);
    if (result != Z_STREAM_END)
        throw std::runtime_error("deflate did not finish");
    return out;
}

// Both lists, each as plain JSON and as the gzip of exactly that text, so that readers of either
// form do comparable work.
struct Lists {
    std::string nseJson, bseJson;
    std::string nseGzip, bseGzip;
};

// Of the 104000 NSE records 2600 are shares, 1500 other equity, 130 indices and the remaining
// 99770 derivatives. BSE has 12400 shares, 110 indices and 4490 derivatives.
Lists makeLists() {
    ListWriter writer(20261217);
    Lists lists;
    std::string& nse = lists.nseJson;
    writer.begin(nse);
    size_t n = 0;
    // Interleaved as the real lists are: shares and indices among the derivatives.
    for (size_t i = 0; i < nseRecords; ++i) {
        // Each run of 25 records offers one place for a share, one for other equity and one for an
        // index; the rest are derivatives. Once a kind has reached its count, its place goes to a
        // derivative too. Record 27 has slot 2 in run 1, so it is index 90001; the last share is
        // record 64975.
        const size_t slot = i % 25;
        if (slot == 0 && n < nseShares) {
            writer.share(nse, "NSE_EQ", n, nseSeries[n % nseSeries.size()], writer.isin(n), n % 4 == 0);
            ++n;
        } else if (slot == 1 && i / 25 < nseOtherEquity) {
            // Numbers from 50000 up keep these symbols apart from those of the shares, which end
            // at 2599.
            writer.share(nse, "NSE_EQ", 50000 + i, otherSeries[i % otherSeries.size()],
                         writer.isin(50000 + i), false);
        } else if (slot == 2 && i / 25 < nseIndices) {
            writer.index(nse, "NSE_INDEX", 90000 + i / 25);
        } else {
            writer.derivative(nse, "NSE_FO", i);
        }
    }
    writer.end(nse);

    std::string& bse = lists.bseJson;
    writer.begin(bse);
    for (size_t i = 0; i < bseRecords; ++i) {
        // The order of the tests matters: record 28 passes both the first and the second and
        // becomes NSE share 7, not a fund. From record 10400 on, i / 4 reaches nseShares, so
        // multiples of four fall through to the other two cases.
        if (i < bseShares) {
            // A quarter are NSE companies again (same ISIN), some are funds.
            if (i % 4 == 0 && i / 4 < nseShares)
                writer.share(bse, "BSE_EQ", i / 4, "A", writer.isin(i / 4), false);
            else if (i % 9 == 1)
                writer.share(bse, "BSE_EQ", 200000 + i, "B", writer.isin(200000 + i, "INF"), false);
            else
                writer.share(bse, "BSE_EQ", 100000 + i, "B", writer.isin(100000 + i), false);
        } else if (i < bseShares + bseIndices) {
            writer.index(bse, "BSE_INDEX", 95000 + i);
        } else {
            writer.derivative(bse, "BSE_FO", i);
        }
    }
    writer.end(bse);

    lists.nseGzip = gzip(lists.nseJson);
    lists.bseGzip = gzip(lists.bseJson);
    return lists;
}

// Built on the first call and kept for the life of the process. The benchmarks call it before
// their timed loops, so generating and compressing the lists is not measured.
const Lists& lists() {
    static const Lists made = makeLists();
    return made;
}

// Throughput is counted in bytes of inflated JSON for each benchmark that calls this, even where
// the input is gzipped, so their rates compare directly. It runs after the loop, when the
// iteration count is final.
void setSizes(benchmark::State& state) {
    const Lists& l = lists();
    state.counters["json_MB"] = static_cast<double>(l.nseJson.size() + l.bseJson.size()) / 1e6;
    state.counters["gzip_MB"] = static_cast<double>(l.nseGzip.size() + l.bseGzip.size()) / 1e6;
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(l.nseJson.size() + l.bseJson.size()));
}

// The floor: every byte inflated once, nothing looked at.
void inflateOnly(benchmark::State& state) {
    const Lists& l = lists();
    for (auto _ : state) {
        size_t total = 0;
        for (const std::string* file : {&l.nseGzip, &l.bseGzip})
            Gunzip::inflate(*file, UpstoxCatalog::chunkSize,
                            [&](std::string_view piece) { total += piece.size(); });
        // Keeps the compiler from dropping the sum, and with it the work that leads to it.
        benchmark::DoNotOptimize(total);
    }
    setSizes(state);
}
BENCHMARK(inflateOnly)->Unit(benchmark::kMillisecond);

void buildCatalogue(benchmark::State& state) {
    const Lists& l = lists();
    size_t count = 0;
    for (auto _ : state) {
        // The catalogue is built and destroyed within the iteration, so freeing it is part of the
        // measured time.
        const auto catalogue = UpstoxCatalog::instruments(l.nseGzip, l.bseGzip);
        count = catalogue.size();
        benchmark::DoNotOptimize(catalogue.data());
    }
    setSizes(state);
    state.counters["instruments"] = static_cast<double>(count);
}
BENCHMARK(buildCatalogue)->Unit(benchmark::kMillisecond);

// What a reader that decodes whole documents pays, before it has looked at a
// single record: the inflated text parsed into a tree.
void parseWholeDocuments(benchmark::State& state) {
    const Lists& l = lists();
    for (auto _ : state) {
        for (const std::string* text : {&l.nseJson, &l.bseJson}) {
            // The tree of one document is freed before the next is parsed, and that freeing is
            // timed as well.
            const auto document = nlohmann::json::parse(*text);
            benchmark::DoNotOptimize(document.size());
        }
    }
    setSizes(state);
}
BENCHMARK(parseWholeDocuments)->Unit(benchmark::kMillisecond)->Iterations(3);

// The benchmark argument is a position in this array, and the registered range follows its size,
// so a new query needs no other change.
constexpr std::array<std::string_view, 5> queries{"bank", "nifty", "tata steel", "r", "zzqx"};

void search(benchmark::State& state) {
    // Static, so the catalogue is built once for all the queries and outside the timed loop.
    static const std::vector<UpstoxInstrument> catalogue =
        UpstoxCatalog::instruments(lists().nseGzip, lists().bseGzip);
    const std::string_view query = queries[static_cast<size_t>(state.range(0))];
    state.SetLabel(std::string(query));
    for (auto _ : state)
        benchmark::DoNotOptimize(UpstoxCatalog::search(query, catalogue, 25));
}
BENCHMARK(search)->DenseRange(0, queries.size() - 1)->Unit(benchmark::kMicrosecond);

// ---------------------------------------------------------------------------
// Peak memory, each in a process of its own.

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream content;
    content << in.rdbuf();
    return content.str();
}

// The highest resident size the process has reached so far, which Linux reports in KiB. It does
// not fall when memory is freed, so two kinds of work can only be compared in separate processes.
int64_t peakResidentKiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// The child's side of peakMemory. It prints three numbers on one line: the peak after the work,
// the peak before it and the count of records. The count means instruments in catalogue mode and
// entries of the parsed arrays in naive mode.
int peakMemoryMain(std::string_view mode, const fs::path& nsePath, const fs::path& bsePath) {
    const std::string nse = readFile(nsePath);
    const std::string bse = readFile(bsePath);
    // Taken once both compressed files are in memory, so their size belongs to the starting level
    // and not to the work.
    const int64_t before = peakResidentKiB();
    size_t count = 0;
    if (mode == "catalogue") {
        count = UpstoxCatalog::instruments(nse, bse).size();
    } else if (mode == "naive") {
        for (const std::string* file : {&nse, &bse}) {
            // Declared inside the loop, so the text and tree of one list are released before the
            // other is inflated.
            std::string text;
            Gunzip::inflate(*file, UpstoxCatalog::chunkSize, [&](std::string_view piece) { text += piece; });
            count += nlohmann::json::parse(text).size();
        }
    } else {
        std::cerr << "unknown mode\n";
        // A non-zero exit status makes the parent report the run as failed.
        return 2;
    }
    std::cout << formatInteger(peakResidentKiB()) << " " << formatInteger(before) << " "
              << formatInteger(static_cast<int64_t>(count)) << "\n";
    return 0;
}

// The whole numbers of a line, separated by spaces.
std::vector<int64_t> integers(std::string_view line) {
    std::vector<int64_t> out;
    while (!line.empty()) {
        const size_t space = line.find_first_of(" \n");
        if (space != 0) {
            const auto number = parseInteger(line.substr(0, space));
            if (!number)
                return {};
            out.push_back(*number);
        }
        if (space == std::string_view::npos)
            break;
        line.remove_prefix(space + 1);
    }
    return out;
}

// Starts this program in a peak-memory mode on the lists written to disk.
void peakMemory(benchmark::State& state) {
    const std::string_view mode = state.range(0) == 0 ? "catalogue" : "naive";
    state.SetLabel(std::string(mode));
    // The process number in the name keeps simultaneous runs out of each other's files.
    const fs::path folder = fs::temp_directory_path() / ("corvane-bench-" + formatInteger(::getpid()));
    fs::create_directories(folder);
    // Each stream is a temporary that closes at the end of its statement, so the files are
    // complete before the child opens them.
    for (const auto& [name, bytes] :
         {std::pair{"NSE.json.gz", &lists().nseGzip}, {"BSE.json.gz", &lists().bseGzip}})
        std::ofstream(folder / name, std::ios::binary) << *bytes;
    // The link is resolved here because /proc/self means whichever process looks at it, and in the
    // shell that popen starts it would be the shell.
    const std::string command = fs::read_symlink("/proc/self/exe").string() + " --peak-memory " +
                                std::string(mode) + " " + (folder / "NSE.json.gz").string() + " " +
                                (folder / "BSE.json.gz").string();
    int64_t peak = 0, before = 0, count = 0;
    for (auto _ : state) {
        FILE* child = ::popen(command.c_str(), "r");
        if (!child) {
            state.SkipWithError("cannot start the measuring process");
            break;
        }
        char line[128] = {};
        const bool read = std::fgets(line, sizeof line, child) != nullptr;
        const std::vector<int64_t> numbers = read ? integers(line) : std::vector<int64_t>{};
        // pclose comes first in the condition, so the child is waited for even when its line was
        // unusable.
        if (::pclose(child) != 0 || numbers.size() != 3) {
            state.SkipWithError("the measuring process failed");
            break;
        }
        peak = numbers[0];
        before = numbers[1];
        count = numbers[2];
    }
    // Reached after a failure too, as the loop is left by break and not by return.
    fs::remove_all(folder);
    // From KiB to MiB: 51200 becomes 50.
    state.counters["peak_MiB"] = static_cast<double>(peak) / 1024;
    state.counters["before_MiB"] = static_cast<double>(before) / 1024;
    state.counters["records"] = static_cast<double>(count);
}
// Argument 0 is the catalogue and 1 the naive reader. One iteration is enough, since the result is
// the child's peak and not the time.
BENCHMARK(peakMemory)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace corvane

int main(int argc, char** argv) {
    // Handled before the benchmark library starts and without calling lists(), so the generated
    // lists do not add to the child's peak.
    if (argc == 5 && std::string_view(argv[1]) == "--peak-memory")
        return corvane::peakMemoryMain(argv[2], argv[3], argv[4]);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
