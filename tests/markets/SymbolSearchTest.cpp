/*
 * Drives a SymbolSearch from scripted HTTP replies, a settable clock and a cache file in a
 * temporary folder, then checks its state, results, change notices, log lines and the file on
 * disk. A test queues replies and builds the search with make(), in either order, starts a load by
 * typing or by load(), and calls settle() to bring the background outcome to the main executor.
 * Ready and failed states show only after settle(); checks made before it see loading. The search
 * shares the fixture's transport, clock and executor, so a test can steer it while it runs.
 */
#include "markets/SymbolSearch.h"

#include "engine/base/AtomicFile.h"
#include "markets/Gunzip.h"
#include "markets/upstox/UpstoxCatalog.h"
#include "tests/support/CountingClock.h"
#include "tests/support/Gzip.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ManualMainExecutor.h"
#include "tests/support/ReplyGate.h"
#include "tests/support/ScriptedTransport.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace corvane {
namespace {

namespace fs = std::filesystem;
using testing::ScriptedTransport;
using Reply = ScriptedTransport::Reply;
using Field = SymbolSearch::Field;
using State = SymbolSearch::State;
using List = std::vector<UpstoxInstrument>;

constexpr const char* listsBase = "https://lists.example.test";
// Cache ages in the tests are offsets in seconds from this fixed moment, so no result depends on
// the real time.
const Instant loadTime(790000000);

std::string gzipList(const std::vector<std::string>& elements) {
    std::string text = "[";
    for (size_t i = 0; i < elements.size(); ++i)
        text += (i ? "," : "") + elements[i];
    return testing::gzipCompress(text + "]");
}

// Two small lists in the service's format, and the catalogue they make.
const std::string nseList = gzipList({
    R"({"segment":"NSE_INDEX","name":"Nifty Bank","exchange":"NSE","instrument_type":"INDEX","instrument_key":"NSE_INDEX|Nifty Bank","trading_symbol":"BANKNIFTY"})",
    R"({"segment":"NSE_EQ","name":"HDFC BANK LTD","exchange":"NSE","isin":"INE040A01034","instrument_type":"EQ","instrument_key":"NSE_EQ|INE040A01034","trading_symbol":"HDFCBANK","short_name":"HDFC Bank"})",
    R"({"segment":"NSE_FO","name":"HDFC BANK LTD","exchange":"NSE","instrument_type":"FUT","instrument_key":"NSE_FO|1","trading_symbol":"HDFCBANK FUT"})",
});
const std::string bseList = gzipList({
    R"({"segment":"BSE_EQ","name":"HDFC BANK LTD","exchange":"BSE","isin":"INE040A01034","instrument_type":"A","instrument_key":"BSE_EQ|INE040A01034","trading_symbol":"HDFCBANK"})",
    R"({"segment":"BSE_EQ","name":"BANK OF BSE LTD","exchange":"BSE","isin":"INE111B01012","instrument_type":"B","instrument_key":"BSE_EQ|INE111B01012","trading_symbol":"BOBSE"})",
});
// Five entries become three: the futures entry is refused by its segment, and the BSE listing of
// HDFCBANK because NSE already has its ISIN. "HDFC Bank" is a short name, while BOBSE has none and
// gets its full name with the capitals toned down.
const List downloaded{
    {"BANKNIFTY", "Nifty Bank", "NSE_INDEX|Nifty Bank", 2},
    {"HDFCBANK", "HDFC Bank", "NSE_EQ|INE040A01034", 2},
    {"BOBSE", "Bank Of Bse Ltd", "BSE_EQ|INE111B01012", 2},
};
// What a cache file holds in these tests, unlike anything downloaded.
const List cached{{"CACHED", "Bank From The Cache", "NSE_EQ|INE999C01019", 2}};

class SymbolSearchTest : public ::testing::Test {
protected:
    void SetUp() override { clock.set(loadTime); }
    // The callback writes to changes, which is destroyed before observation because it is declared
    // later. Dropping the subscription here, while the whole fixture still exists, keeps a late
    // notice from reaching a dead vector.
    void TearDown() override {
        observation.reset();
        search.reset();
    }

    // Takes the transport as it is at the call, so a test that swaps in a new one must do so
    // first. The old subscription is dropped before the assignment destroys the old search.
    // changes is not cleared, so earlier notices stay in it.
    SymbolSearch& make() {
        observation.reset();
        search = std::make_unique<SymbolSearch>(
            transport, cacheFile, [this] { return clock.now(); }, main, listsBase);
        observation = search->observe([this](Field field) { changes.push_back(field); });
        return *search;
    }

    // Waits for the background job's outcome and delivers it on "the main thread".
    void settle() {
        // An ASSERT in a helper returns from the helper alone, so a failed wait is reported and
        // the test still goes on with its own checks.
        ASSERT_TRUE(main->waitForTasks());
        main->drain();
    }

    void enqueueLists() {
        transport->enqueue("/NSE.json.gz", Reply::ok(nseList));
        transport->enqueue("/BSE.json.gz", Reply::ok(bseList));
    }

    void writeCache(Instant fetchedAt, const List& instruments) {
        writeCacheBytes(encodeJson(SymbolSearch::Saved{fetchedAt, instruments}));
    }
    void writeCacheBytes(const std::string& bytes) { folder.write(cacheName, bytes); }

    std::optional<SymbolSearch::Saved> readCache() {
        const auto bytes = AtomicFile::read(cacheFile);
        if (!bytes)
            return std::nullopt;
        return decodeJson<SymbolSearch::Saved>(*bytes);
    }

    // The cache's folder does not exist until the cache is written.
    static constexpr std::string_view cacheName = "Corvane/upstox-instruments.json";
    testing::TemporaryFolder folder;
    // Built from folder, and members are initialized in order of declaration, so folder must stay
    // above it.
    const fs::path cacheFile = folder / cacheName;
    testing::CountingClock clock;
    std::shared_ptr<ScriptedTransport> transport = std::make_shared<ScriptedTransport>();
    std::shared_ptr<testing::ManualMainExecutor> main = std::make_shared<testing::ManualMainExecutor>();
    std::unique_ptr<SymbolSearch> search;
    Subscription observation;
    std::vector<Field> changes;
};

TEST_F(SymbolSearchTest, TypingFirstDownloadsBothListsAndCachesTheCatalogue) {
    testing::LogCapture log;
    SymbolSearch& symbols = make();
    EXPECT_EQ(symbols.state(), State::idle());
    EXPECT_EQ(clock.reads(), 0);
    EXPECT_EQ(symbols.cacheFile(), cacheFile);
    EXPECT_FALSE(fs::exists(cacheFile.parent_path()));
    enqueueLists();

    // From idle, the first query starts the load. No results notice comes yet, since the results
    // were empty and stay empty.
    symbols.setQuery("bank");
    EXPECT_EQ(symbols.state(), State::loading());
    EXPECT_TRUE(symbols.results().empty());
    EXPECT_EQ(changes, (std::vector<Field>{Field::query, Field::state}));
    // The time is taken when the load starts, for freshness and for the file.
    EXPECT_EQ(clock.reads(), 1);
    // Time passes before the outcome is delivered; the fetchedAt saved in the file must still be
    // loadTime, not 30 seconds later.
    clock.advance(30);

    settle();
    ASSERT_EQ(transport->requestCount(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        const HTTPRequest request = transport->request(i);
        EXPECT_EQ(request.method, "GET");
        EXPECT_EQ(request.url.string(), listsBase + std::string(UpstoxCatalog::files[i].path));
        EXPECT_EQ(request.timeout, 60);
    }
    EXPECT_EQ(symbols.state(), State::ready(3));
    EXPECT_EQ(symbols.catalogue(), downloaded);
    // The index by its symbol, then a share by its name, then one by a word of its name.
    EXPECT_EQ(symbols.results(), (List{downloaded[0], downloaded[2], downloaded[1]}));
    EXPECT_EQ(changes, (std::vector<Field>{Field::query, Field::state, Field::state, Field::results}));
    EXPECT_EQ(log.messages(LogCategory::app), std::vector<std::string>{"Upstox instruments: 3"});

    const auto saved = readCache();
    ASSERT_TRUE(saved);
    EXPECT_EQ(*saved, (SymbolSearch::Saved{loadTime, downloaded}));
    // Written whole: no temporary file left beside it.
    EXPECT_EQ(folder.names("Corvane"), std::vector<std::string>{"upstox-instruments.json"});

    // Ready is final: no second load, and a new query only searches.
    symbols.load();
    changes.clear();
    symbols.setQuery("hdfc");
    // The repeated query is no change: the two calls together leave one query notice and one
    // results notice.
    symbols.setQuery("hdfc");
    EXPECT_EQ(symbols.results(), List{downloaded[1]});
    EXPECT_EQ(changes, (std::vector<Field>{Field::query, Field::results}));
    EXPECT_EQ(main->pendingCount(), 0u);
    EXPECT_EQ(transport->requestCount(), 2u);
}

TEST_F(SymbolSearchTest, ACacheFileServesForLessThanAWeek) {
    struct Row {
        const char* name;
        std::optional<double> age; // none: no file
        List instruments;
        bool fromCache;
    };
    // A week is 7 * 86400 = 604800 seconds. An age of 604799.5 is served and 604800 is not; an age
    // of -1 puts fetchedAt one second after the clock and is refused too.
    const Row rows[] = {
        {"just written", 0, cached, true},         {"a moment short of a week", 604799.5, cached, true},
        {"exactly a week", 604800, cached, false}, {"dated ahead of the clock", -1, cached, false},
        {"fresh but empty", 10, {}, false},        {"no file", std::nullopt, cached, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Each row starts without the file the row before left; otherwise "no file" would find the
        // list that "fresh but empty" had just saved.
        fs::remove_all(cacheFile.parent_path());
        // A new transport sets the request count back to zero and drops the replies a cache hit
        // left unused.
        transport = std::make_shared<ScriptedTransport>();
        if (row.age)
            writeCache(loadTime - *row.age, row.instruments);
        enqueueLists();

        SymbolSearch& symbols = make();
        symbols.load();
        settle();

        EXPECT_EQ(transport->requestCount(), row.fromCache ? 0u : 2u);
        EXPECT_EQ(symbols.catalogue(), row.fromCache ? cached : downloaded);
        // A cache hit leaves the older fetchedAt in the file, so serving from it does not prolong
        // its life; a download stores the time of its own start.
        EXPECT_EQ(readCache(), (SymbolSearch::Saved{row.fromCache ? loadTime - *row.age : loadTime,
                                                    row.fromCache ? cached : downloaded}));
    }
    EXPECT_TRUE(SymbolSearch::isFresh(loadTime, loadTime));
    EXPECT_FALSE(SymbolSearch::isFresh(loadTime + 0.001, loadTime));
}

TEST_F(SymbolSearchTest, UnreadableCacheFilesLeadToADownload) {
    // In order: no bytes, no JSON, a date of the wrong type, an instrument without decimals, and a
    // bare array instead of the object. The fourth is dated 1000 seconds before loadTime, well
    // within the week, so the missing field refuses it and not its age.
    const std::string files[] = {
        "",
        "not json",
        R"({"fetchedAt":"yesterday","instruments":[]})",
        R"({"fetchedAt":789999000,"instruments":[{"symbol":"X","name":"X","key":"K"}]})",
        R"([{"symbol":"X","name":"X","key":"K","decimals":2}])",
    };
    for (const auto& bytes : files) {
        SCOPED_TRACE(bytes);
        transport = std::make_shared<ScriptedTransport>();
        writeCacheBytes(bytes);
        enqueueLists();

        SymbolSearch& symbols = make();
        symbols.load();
        settle();
        EXPECT_EQ(transport->requestCount(), 2u);
        EXPECT_EQ(symbols.state(), State::ready(3));
    }
}

TEST_F(SymbolSearchTest, ANotFoundBSEListFailsTheWholeLoad) {
    testing::LogCapture log;
    // Exactly a week old, so too old to serve but still readable: the load has to download, and
    // the failure can be seen to leave the file alone.
    writeCache(loadTime - 604800, cached);
    transport->enqueue("/NSE.json.gz", Reply::ok(nseList));
    transport->enqueue("/BSE.json.gz", Reply::withStatus(404, "<html>Not Found</html>"));
    SymbolSearch& symbols = make();

    symbols.setQuery("bank");
    settle();
    EXPECT_EQ(transport->requestCount(), 2u);
    EXPECT_EQ(
        symbols.state(),
        State::failed("Upstox's list of shares couldn't be downloaded. Check the connection and try again."));
    // The NSE list arrived in full, yet none of it is offered: the catalogue takes both lists or
    // nothing.
    EXPECT_TRUE(symbols.catalogue().empty());
    EXPECT_TRUE(symbols.results().empty());
    EXPECT_EQ(log.messages(LogCategory::app),
              std::vector<std::string>{"Upstox instruments: http(status: 404)"});
    // The stale file stays as it was.
    EXPECT_EQ(readCache(), (SymbolSearch::Saved{loadTime - 604800, cached}));

    // Typing does not retry; load() does.
    symbols.setQuery("hdfc");
    EXPECT_EQ(main->pendingCount(), 0u);
    EXPECT_EQ(transport->requestCount(), 2u);
    enqueueLists();
    symbols.load();
    EXPECT_EQ(symbols.state(), State::loading());
    settle();
    EXPECT_EQ(symbols.state(), State::ready(3));
    // "hdfc" was typed while the state was failed; the query was kept and is answered when the
    // second load ends.
    EXPECT_EQ(symbols.results(), List{downloaded[1]});
}

TEST_F(SymbolSearchTest, DownloadAndListFailuresAreLoggedBehindOneText) {
    struct Row {
        const char* name;
        Reply nse;
        std::optional<Reply> bse;
        std::string logged;
        size_t requests;
    };
    // Transport and status failures on NSE end the load at one request, so those rows queue no BSE
    // reply. Bad content comes to light after both lists have arrived, hence two requests. The
    // last row inflates to "[" and maximumListSize blanks, one byte past the limit.
    const Row rows[] = {
        {"offline", Reply::failure(TransportError("Could not resolve host (lists.example.test)")),
         std::nullopt, "Upstox instruments: Could not resolve host (lists.example.test)", 1},
        {"server error on NSE", Reply::withStatus(503), std::nullopt, "Upstox instruments: http(status: 503)",
         1},
        {"forbidden", Reply::withStatus(403), std::nullopt, "Upstox instruments: http(status: 403)", 1},
        {"not gzip", Reply::ok(R"([{"segment":"NSE_EQ"}])"), Reply::ok(bseList),
         "Upstox instruments: malformed gzip data", 2},
        {"inflates without end", Reply::ok(testing::gzipBomb("[", ' ', UpstoxCatalog::maximumListSize)),
         Reply::ok(bseList),
         "Upstox instruments: malformed(\"instrument list larger than 268435456 bytes inflated\")", 2},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        testing::LogCapture log;
        transport = std::make_shared<ScriptedTransport>();
        transport->enqueue("/NSE.json.gz", row.nse);
        if (row.bse)
            transport->enqueue("/BSE.json.gz", *row.bse);
        SymbolSearch& symbols = make();
        symbols.load();
        settle();
        EXPECT_EQ(symbols.state(), State::failed(std::string(SymbolSearch::failureText)));
        EXPECT_EQ(log.messages(LogCategory::app), std::vector<std::string>{row.logged});
        EXPECT_EQ(transport->requestCount(), row.requests);
        EXPECT_FALSE(readCache());
    }
}

TEST_F(SymbolSearchTest, TypingWhileLoadingStartsNoSecondLoad) {
    const auto gate = std::make_shared<testing::ReplyGate>();
    transport->enqueue("/NSE.json.gz", Reply::ok(nseList).heldBy(gate));
    transport->enqueue("/BSE.json.gz", Reply::ok(bseList));
    SymbolSearch& symbols = make();

    symbols.setQuery("b");
    // Past this point the download is known to be waiting at the gate, so the calls below fall in
    // the middle of the load.
    ASSERT_TRUE(gate->waitForWaiting(1));
    symbols.setQuery("bo");
    symbols.load();
    symbols.search();
    // A load reads the clock at its start, so a count of 1 shows that none of the three calls
    // began another.
    EXPECT_EQ(clock.reads(), 1);
    EXPECT_EQ(symbols.state(), State::loading());

    gate->open();
    settle();
    EXPECT_EQ(transport->requestCount(), 2u);
    EXPECT_EQ(symbols.state(), State::ready(3));
    EXPECT_EQ(symbols.query(), "bo");
    EXPECT_EQ(symbols.results(), List{downloaded[2]});
}

TEST_F(SymbolSearchTest, ASearchDestroyedWhileLoadingCancelsAndDropsTheOutcome) {
    testing::LogCapture log;
    const auto gate = std::make_shared<testing::ReplyGate>();
    transport->enqueue("/NSE.json.gz", Reply::ok(nseList).heldBy(gate));
    make().load();
    ASSERT_TRUE(gate->waitForWaiting(1));

    // Here the search goes before its subscription, so releasing the subscription in TearDown has
    // to work with the search already gone.
    search.reset();
    // The download stops waiting without the gate opening; its outcome arrives
    // on the main thread and finds nobody.
    settle();
    EXPECT_EQ(gate->waiting(), 0u);
    EXPECT_FALSE(gate->isOpen());
    EXPECT_TRUE(log.messages(LogCategory::app).empty());
    EXPECT_EQ(transport->requestCount(), 1u);
}

} // namespace
} // namespace corvane
