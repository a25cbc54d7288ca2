/*
 * Saves lists of ticker items to real files and loads them back, checking the round trip, the JSON
 * layout, and what happens when the file is damaged or the save fails. Each test works in its own
 * temporary folder, which is removed afterwards. Loading answers a bad file with an empty
 * optional, while saving throws and leaves the earlier file as it was. The last test runs writers
 * and a reader at once to show that a load never sees a mixture.
 */
#include "engine/scheduling/SnapshotCache.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

namespace corvane {
namespace {

namespace fs = std::filesystem;

// Fills the nested text, link and flags too, so an equality check after a round trip covers them.
// The default time ends in .5, which a double holds exactly, so comparing it needs no tolerance.
TickerItem sample(const std::string& id, double updatedAt = 755000000.5) {
    TickerItem item;
    item.id = id;
    item.source = "apify";
    item.category = "sports";
    item.group = TickerItem::Group::live;
    item.dot = StatusDot::live;
    item.text = ItemText{
        {{"IND 245/3", TextSegment::Emphasis::primary}, {" \u00B7 ", TextSegment::Emphasis::secondary}},
        "IND v AUS",
        "245/3",
        {{{"Kohli 88*", TextSegment::Emphasis::primary}}}};
    item.updatedAt = Instant(updatedAt);
    item.isStale = true;
    item.link = Url::parse("https://example.com/match/" + id);
    return item;
}

// A fresh folder of real files for each test.
class SnapshotCacheTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "corvane-cache-XXXXXX").string();
        // mkdtemp replaces the six X's in place, so it needs the string's own writable buffer, and
        // the finished name is read back from `pattern`.
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        folder = pattern;
    }
    void TearDown() override { fs::remove_all(folder); }

    // The stream is a temporary and closes at the end of the statement, so the bytes are in the
    // file when this returns. Binary mode keeps them unchanged.
    void write(const fs::path& path, const std::string& bytes) {
        std::ofstream(path, std::ios::binary) << bytes;
    }
    std::string read(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream content;
        content << in.rdbuf();
        return content.str();
    }
    // The order of directory entries is unspecified, so the tests compare this only with lists of
    // one name.
    std::vector<std::string> names() {
        std::vector<std::string> out;
        for (const auto& entry : fs::directory_iterator(folder))
            out.push_back(entry.path().filename().string());
        return out;
    }

    fs::path folder;
};

TEST_F(SnapshotCacheTest, ASavedListLoadsBackEqual) {
    const SnapshotCache cache(folder / "ticker.json");
    const std::vector<TickerItem> items{sample("a"), sample("b", 755000100.0)};
    cache.save(items, Instant(755000123.25));
    const auto loaded = cache.load();
    ASSERT_TRUE(loaded);
    EXPECT_EQ(*loaded, (SnapshotCache::Saved{items, Instant(755000123.25)}));

    // An empty list is a valid save: it replaces the two items and loads as a present value, not
    // as an absent one.
    cache.save({}, Instant(1));
    EXPECT_EQ(cache.load(), (SnapshotCache::Saved{{}, Instant(1)}));
}

TEST_F(SnapshotCacheTest, TheFileIsOneCompactObjectWithItemsAndSavedAt) {
    const SnapshotCache cache(folder / "ticker.json");
    cache.save({sample("a")}, Instant(755000123.25));
    const std::string bytes = read(cache.url());
    const Json json = parseJson(bytes);
    // Dumping the parsed value must give back the very same bytes, so extra white space or a
    // different key order would show.
    EXPECT_EQ(bytes, json.dump()); // compact: no indentation, no line breaks
    ASSERT_TRUE(json.is_object());
    EXPECT_EQ(json.size(), 2u);
    EXPECT_EQ(json.begin().key(), "items");
    EXPECT_EQ(json["savedAt"], 755000123.25);
    ASSERT_EQ(json["items"].size(), 1u);
    EXPECT_EQ(json["items"][0], sample("a").toJson());
    EXPECT_EQ(json["items"][0]["updatedAt"], 755000000.5);
}

TEST_F(SnapshotCacheTest, ReadersAcceptAnyKeyOrderAndIgnoreOtherKeys) {
    const SnapshotCache cache(folder / "ticker.json");
    Json json = Json::object();
    // The extra key must not make the file unreadable.
    json["version"] = 7;
    json["savedAt"] = 12.5;
    json["items"] = Json::array({sample("a").toJson()});
    write(cache.url(), json.dump());
    EXPECT_EQ(cache.load(), (SnapshotCache::Saved{{sample("a")}, Instant(12.5)}));
}

TEST_F(SnapshotCacheTest, DamagedOrIncompleteFilesLoadAsAbsent) {
    const SnapshotCache cache(folder / "ticker.json");
    EXPECT_EQ(cache.load(), std::nullopt); // missing

    // One item without its id spoils the whole file: the load gives nothing and not a shorter
    // list.
    Json badItem = sample("a").toJson();
    badItem.erase("id");
    const std::string good = R"({"items":[],"savedAt":1})";
    struct Row {
        const char* name;
        std::string bytes;
    };
    // Each row overwrites the same path. The truncated one loses the last three characters of
    // `good`, so it breaks off right after the savedAt key. The binary one states its length
    // because it begins with a zero byte, which would otherwise end the string.
    const Row rows[] = {
        {"empty file", ""},
        {"empty object", "{}"},
        {"savedAt as a string", R"({"items":[],"savedAt":"2024-01-01T00:00:00Z"})"},
        {"savedAt null", R"({"items":[],"savedAt":null})"},
        {"no items", R"({"savedAt":1})"},
        {"items not an array", R"({"items":{},"savedAt":1})"},
        {"an item that fails to read", R"({"items":[)" + badItem.dump() + R"(],"savedAt":1})"},
        {"truncated", good.substr(0, good.size() - 3)},
        {"not JSON", "ticker"},
        {"null", "null"},
        {"an array", "[]"},
        {"binary", std::string("\x00\xff\xfe", 3)},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        write(cache.url(), row.bytes);
        EXPECT_EQ(cache.load(), std::nullopt);
    }
    write(cache.url(), good);
    EXPECT_TRUE(cache.load()); // the same path reads once the file is whole

    fs::remove(cache.url());
    fs::create_directory(cache.url());
    EXPECT_EQ(cache.load(), std::nullopt); // a folder where the file should be
}

TEST_F(SnapshotCacheTest, SavingCreatesMissingFolders) {
    // Neither of the two folders above the file exists, so the save has to make both.
    const SnapshotCache cache(folder / "Caches" / "Corvane" / "ticker.json");
    cache.save({sample("a")}, Instant(5));
    EXPECT_TRUE(fs::is_regular_file(cache.url()));
    EXPECT_TRUE(cache.load());
}

TEST_F(SnapshotCacheTest, AFailedSaveLeavesTheEarlierFileAndNoLitter) {
    const SnapshotCache cache(folder / "ticker.json");
    cache.save({sample("a")}, Instant(5));
    const std::string before = read(cache.url());

    // JSON cannot hold a NaN: refused before anything is written.
    EXPECT_THROW(cache.save({sample("b", std::nan(""))}, Instant(6)), std::invalid_argument);
    // The first refusal came from a number inside an item, this one from the save time itself.
    EXPECT_THROW(cache.save({sample("b")}, Instant(INFINITY)), std::invalid_argument);
    EXPECT_EQ(read(cache.url()), before);
    EXPECT_EQ(names(), std::vector<std::string>{"ticker.json"});

    // A folder that cannot be made: a file stands in its place.
    write(folder / "blocker", "x");
    EXPECT_THROW(SnapshotCache(folder / "blocker" / "ticker.json").save({}, Instant(1)),
                 fs::filesystem_error);

    // The target is a folder: the rename fails and the temporary file goes.
    fs::create_directories(folder / "taken" / "ticker.json" / "inside");
    // The filesystem exception derives from this type, so either one passes.
    EXPECT_THROW(SnapshotCache(folder / "taken" / "ticker.json").save({}, Instant(1)), std::system_error);
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(folder / "taken"))
        left.push_back(entry.path().filename().string());
    EXPECT_EQ(left, std::vector<std::string>{"ticker.json"});
}

// Writers each save their own list over and over while a reader loads: every
// load sees one writer's list whole, and no temporary file is left behind.
TEST_F(SnapshotCacheTest, ConcurrentSavesNeverMix) {
    const SnapshotCache cache(folder / "ticker.json");
    constexpr int writers = 4, rounds = 20;
    std::vector<std::vector<TickerItem>> lists;
    // The lists have 40, 47, 54 and 61 items with ids of their own. Files of different lengths
    // make leftovers of one save inside another easy to notice.
    for (int w = 0; w < writers; ++w) {
        std::vector<TickerItem> list;
        for (int i = 0; i < 40 + w * 7; ++i)
            list.push_back(sample("w" + std::to_string(w) + "-" + std::to_string(i)));
        lists.push_back(std::move(list));
    }
    // Puts a whole file in place before the reader starts, so a load that finds nothing is a real
    // failure.
    cache.save(lists[0], Instant(0));

    std::atomic<bool> done{false};
    std::atomic<int> badLoads{0}, loads{0};
    std::thread reader([&] {
        while (!done) {
            const auto loaded = cache.load();
            ++loads;
            bool whole = false;
            // A load that gave nothing skips this loop and counts as bad. Items and save time must
            // match the same writer, since the time is the writer's number.
            for (int w = 0; loaded && w < writers; ++w)
                whole = whole || (loaded->items == lists[w] && loaded->savedAt == Instant(w));
            if (!whole)
                ++badLoads;
        }
    });
    std::vector<std::thread> threads;
    for (int w = 0; w < writers; ++w)
        threads.emplace_back([&, w] {
            for (int r = 0; r < rounds; ++r)
                cache.save(lists[w], Instant(w));
        });
    for (auto& thread : threads)
        thread.join();
    // Set only after all the writers have ended, so the reader keeps loading for as long as they
    // save.
    done = true;
    reader.join();

    // Without at least one load, the zero below would prove nothing.
    EXPECT_GT(loads.load(), 0);
    EXPECT_EQ(badLoads.load(), 0);
    EXPECT_TRUE(cache.load());
    EXPECT_EQ(names(), std::vector<std::string>{"ticker.json"});
}

} // namespace
} // namespace corvane
