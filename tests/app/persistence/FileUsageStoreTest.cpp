#include "app/persistence/FileUsageStore.h"

#include "tests/support/LogCapture.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <barrier>
#include <thread>

namespace corvane {
namespace {

using testing::LogCapture;
using testing::TemporaryFolder;
using Counts = std::map<std::string, DailyUsage>;

TEST(FileUsageStoreTest, SavesMergeWholeEntriesAndWriteOnlyRealChanges) {
    TemporaryFolder folder;
    const auto url = folder / "Corvane/usage.json";
    const Counts initial{{"apify", {"2024-03-09", 40}}, {"upstox", {"2024-03-09", 7}}};
    FileUsageStore store(url, initial);
    EXPECT_EQ(store.load(), initial);

    // The same counts again: nothing is written, not even the folder.
    store.save({{"apify", {"2024-03-09", 40}}});
    EXPECT_FALSE(std::filesystem::exists(folder / "Corvane"));

    // One source changed: the whole file, every source in it. An entry replaces
    // the stored one whole; counts are not added up and days are not compared.
    store.save({{"apify", {"2024-03-08", 3}}});
    const Counts expected{{"apify", {"2024-03-08", 3}}, {"upstox", {"2024-03-09", 7}}};
    EXPECT_EQ(store.load(), expected);
    EXPECT_EQ(FileUsageStore::read(url), expected);
    EXPECT_EQ(
        parseJson(folder.read("Corvane/usage.json")),
        parseJson(R"({"apify":{"day":"2024-03-08","count":3},"upstox":{"day":"2024-03-09","count":7}})"));

    // A new source joins the others.
    store.save({{"jolpica", {"2024-03-09", 1}}});
    EXPECT_EQ(FileUsageStore::read(url).size(), 3u);
}

TEST(FileUsageStoreTest, AFileThatDoesNotReadCountsAsEmpty) {
    TemporaryFolder folder;
    const char* bad[] = {"", "{", "[]", R"({"apify":{"day":"2024-03-09"}})",
                         R"({"apify":{"day":"x","count":1.5}})"};
    for (const char* bytes : bad) {
        SCOPED_TRACE(bytes);
        folder.write("usage.json", bytes);
        EXPECT_TRUE(FileUsageStore::read(folder / "usage.json").empty());
    }
    EXPECT_TRUE(FileUsageStore::read(folder / "missing.json").empty());
}

TEST(FileUsageStoreTest, AFailedWriteIsLoggedAndTheCountsStay) {
    TemporaryFolder folder;
    folder.write("blocker", "a file where the folder should be");
    FileUsageStore store(folder / "blocker/usage.json", {});
    LogCapture log;
    store.save({{"apify", {"2024-03-09", 1}}});
    EXPECT_EQ(store.load(), (Counts{{"apify", {"2024-03-09", 1}}}));
    const auto lines = log.messages(LogCategory::feed);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].rfind("Couldn't save request counts: ", 0), 0u) << lines[0];
}

// Saves from several threads at once, released together: whatever order their
// writes run in, the file ends with the newest counts, never an older map
// written late. Repeated, since the order differs from run to run.
TEST(FileUsageStoreTest, TheFileEndsWithTheNewestCounts) {
    constexpr int sources = 8;
    constexpr int runs = 20;
    for (int run = 0; run < runs; ++run) {
        SCOPED_TRACE(run);
        TemporaryFolder folder;
        const auto url = folder / "usage.json";
        FileUsageStore store(url, {});
        std::barrier start(sources);
        std::vector<std::thread> threads;
        for (int s = 0; s < sources; ++s)
            threads.emplace_back([&store, &start, s] {
                const std::string source = "source" + std::to_string(s);
                store.save({{source, {"2024-03-09", 1}}});
                start.arrive_and_wait();
                store.save({{source, {"2024-03-09", 2}}});
            });
        for (auto& thread : threads)
            thread.join();
        const Counts final = store.load();
        ASSERT_EQ(final.size(), static_cast<size_t>(sources));
        for (const auto& [source, usage] : final)
            EXPECT_EQ(usage.count, 2) << source;
        ASSERT_EQ(FileUsageStore::read(url), final);
    }
}

} // namespace
} // namespace corvane
