#include "platform/defaults/qt/DefaultsWatcher.h"

#include "engine/base/AtomicFile.h"
#include "tests/support/QtEventLoop.h"
#include "tests/support/QtTestApplication.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <fstream>

namespace corvane {
namespace {

using testing::TemporaryFolder;

// Runs the event loop long enough for any pending change to be read.
void settle() {
    testing::runEventsFor(static_cast<int>(DefaultsWatcher::settleDelay * 1000 * 4));
}

class DefaultsWatcherTest : public ::testing::Test {
protected:
    void SetUp() override { testing::qtTestApplication(); }

    std::filesystem::path file() const { return folder / "Corvane/settings.json"; }

    TemporaryFolder folder;
    std::vector<std::string> heard;
};

TEST_F(DefaultsWatcherTest, OutsideEditsReachTheObserversHowEverTheyAreSaved) {
    DefaultsStore store(file());
    DefaultsWatcher watcher(store); // creates the missing folder to watch it
    EXPECT_TRUE(std::filesystem::is_directory(file().parent_path()));
    auto subscription = store.observe({"mode"}, [this](const std::string& key) { heard.push_back(key); });

    // A new file renamed into place, as an atomic save does.
    AtomicFile::write(file(), R"({"mode": "page"})");
    ASSERT_TRUE(testing::runEventsUntil([&] { return store.string("mode") == "page"; }));
    EXPECT_EQ(heard.size(), 1u);

    // The same file written in place, as some editors do; the watch on the file
    // must have followed the rename.
    std::ofstream(file(), std::ios::trunc) << R"({"mode": "pinned"})";
    ASSERT_TRUE(testing::runEventsUntil([&] { return store.string("mode") == "pinned"; }));
    EXPECT_EQ(heard.size(), 2u);

    // Removed: the store empties.
    std::filesystem::remove(file());
    ASSERT_TRUE(testing::runEventsUntil([&] { return !store.contains("mode"); }));
    EXPECT_EQ(heard.size(), 3u);
}

TEST_F(DefaultsWatcherTest, TheStoresOwnWritesAreNotToldTwice) {
    DefaultsStore store(file());
    DefaultsWatcher watcher(store);
    auto subscription = store.observe({"a"}, [this](const std::string& key) { heard.push_back(key); });
    store.set("a", 1.0);
    store.set("a", 2.0);
    settle();
    EXPECT_EQ(heard.size(), 2u);
    EXPECT_EQ(store.number("a"), 2.0);
}

} // namespace
} // namespace corvane
