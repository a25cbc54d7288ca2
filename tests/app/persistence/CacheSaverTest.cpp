/*
 * Checks when the ticker's items are written to the cache file and who may write them. offer()
 * weighs the items, the time passed in and the urgency against the last attempt, and the tests
 * read the result back through cache().load(). Time is an argument throughout, so no test waits. A
 * saver hands its file to a successor once, and from then on its own calls leave the file alone.
 */
#include "app/persistence/CacheSaver.h"

#include "tests/support/LogCapture.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <optional>
#include <set>

namespace corvane {
namespace {

using testing::LogCapture;
using testing::TemporaryFolder;
using Urgency = CacheSaver::Urgency;

constexpr Instant start(725760000.0);

// Builds an item whose id is also its text, so items with different ids differ in content as well.
TickerItem item(const std::string& id, const SourceID& source = "demo") {
    TickerItem out;
    out.id = id;
    out.source = source;
    out.category = "sports";
    out.text.line = {{id, TextSegment::Emphasis::primary}};
    return out;
}

class CacheSaverTest : public ::testing::Test {
protected:
    // The moment of the save the file holds, or none without a file.
    std::optional<Instant> savedAt() const {
        const auto saved = saver.cache().load();
        if (!saved)
            return std::nullopt;
        return saved->savedAt;
    }

    TemporaryFolder folder;
    // The saver's path comes from folder, which therefore has to be declared before it.
    CacheSaver saver{SnapshotCache(folder / "Corvane/ticker.json")};
    const std::vector<TickerItem> first{item("a"), item("b")};
    const std::vector<TickerItem> second{item("a"), item("c")};
};

TEST_F(CacheSaverTest, TheThrottlesHoldBackSavesThatComeTooSoon) {
    struct Step {
        const char* name;
        double after; // seconds after the first save
        // A pointer lets a row name one of the fixture's lists without copying it.
        const std::vector<TickerItem>* items;
        Urgency urgency;
        bool written;
    };
    // Each row starts from one save of `first` at `start`.
    const Step steps[] = {
        {"new items 30 s later", 30, &second, Urgency::normal, false},
        {"new items 30 s later, forced", 30, &second, Urgency::forced, true},
        {"new items 4 s later, forced", 4, &second, Urgency::forced, false},
        {"new items 5 s later, forced", 5, &second, Urgency::forced, true},
        {"new items 60 s later", 60, &second, Urgency::normal, true},
        {"the same items 61 s later", 61, &first, Urgency::normal, false},
        {"the same items 61 s later, forced", 61, &first, Urgency::forced, false},
        {"the same items an hour later", 3600, &first, Urgency::normal, true},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        TemporaryFolder local;
        CacheSaver fresh{SnapshotCache(local / "ticker.json")};
        // The first save has nothing before it to wait for, so it is written at once and starts
        // the throttle for the second offer.
        fresh.offer(first, start);
        ASSERT_EQ(fresh.cache().load()->savedAt, start);
        fresh.offer(*step.items, start + step.after, step.urgency);
        const auto saved = fresh.cache().load();
        EXPECT_EQ(saved->savedAt, step.written ? start + step.after : start);
        EXPECT_EQ(saved->items, step.written ? *step.items : first);
    }
}

TEST_F(CacheSaverTest, AnEmptyListIsNeverWritten) {
    saver.offer({}, start, Urgency::forced);
    EXPECT_EQ(savedAt(), std::nullopt);
    saver.offer(first, start);
    // Two hours later and forced, no throttle could hold this back; the list is refused because it
    // is empty, and the earlier items survive.
    saver.offer({}, start + 7200, Urgency::forced);
    EXPECT_EQ(saver.cache().load()->items, first);
}

TEST_F(CacheSaverTest, AFailedSaveIsLoggedAndNotRetriedBeforeTheThrottle) {
    // A file in the folder's place makes the save fail for any user, where removed permissions
    // would not stop the superuser.
    folder.write("blocker", "a file where the folder should be");
    CacheSaver blocked{SnapshotCache(folder / "blocker/ticker.json")};
    LogCapture log;
    blocked.offer(first, start);
    // The failed attempt counts for the throttle: at 30 seconds there is no new try and no second
    // message, at 60 seconds there are both.
    blocked.offer(second, start + 30);
    auto lines = log.messages(LogCategory::feed);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].rfind("Couldn't save the ticker cache: ", 0), 0u) << lines[0];
    blocked.offer(second, start + 60);
    EXPECT_EQ(log.messages(LogCategory::feed).size(), 2u);

    // An item the file cannot hold fails the same way, without a file left behind.
    TickerItem broken = item("x");
    // JSON has no form for infinity, so here the encoding fails although the folder can be
    // written.
    broken.updatedAt = Instant(std::numeric_limits<double>::infinity());
    saver.offer({broken}, start);
    EXPECT_EQ(savedAt(), std::nullopt);
    EXPECT_EQ(log.messages(LogCategory::feed).size(), 3u);
}

TEST_F(CacheSaverTest, ASuccessorTakesTheFileOverWithThrottlesOfItsOwn) {
    saver.offer(first, start);
    const std::shared_ptr<CacheSaver> next = saver.successor();
    // An hour later and forced, this would pass the throttles, but the file now belongs to the
    // successor.
    saver.offer(second, start + 3600, Urgency::forced);
    EXPECT_EQ(savedAt(), start);
    // One second after the first save the old saver would have refused these items; the successor
    // starts without that history.
    next->offer(second, start + 1);
    EXPECT_EQ(savedAt(), start + 1);

    // A successor of a successor takes it from both.
    const std::shared_ptr<CacheSaver> third = next->successor();
    next->offer(first, start + 3600);
    saver.offer(first, start + 7200);
    EXPECT_EQ(saver.cache().load()->items, second);
    // Keeping no source leaves no items, and the file is removed rather than written empty. It
    // also shows that the third saver holds the file.
    third->keepOnly({});
    EXPECT_EQ(savedAt(), std::nullopt);
}

TEST_F(CacheSaverTest, KeepOnlyDropsTheItemsOfOtherSourcesFromTheFile) {
    const std::vector<TickerItem> mixed{item("d1", "demo"), item("n1", "openf1"), item("d2", "demo"),
                                        item("u1", "upstox")};
    struct Row {
        const char* name;
        std::set<SourceID> sources;
        std::optional<std::vector<TickerItem>> left; // none: no file
    };
    const Row rows[] = {
        {"some sources stay", {"openf1", "upstox", "apify"}, std::vector{mixed[1], mixed[3]}},
        {"every source stays", {"demo", "openf1", "upstox"}, mixed},
        {"no source stays", {"apify"}, std::nullopt},
        {"no sources at all", {}, std::nullopt},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TemporaryFolder local;
        CacheSaver fresh{SnapshotCache(local / "ticker.json")};
        // Saving through the cache itself passes by the throttles, and the earlier time makes it
        // visible if keepOnly stamps the file anew.
        fresh.cache().save(mixed, start - 120);
        LogCapture log;
        fresh.keepOnly(row.sources);
        const auto saved = fresh.cache().load();
        ASSERT_EQ(saved.has_value(), row.left.has_value());
        if (saved) {
            EXPECT_EQ(saved->items, *row.left);
            EXPECT_EQ(saved->savedAt, start - 120); // the items are as old as they were
        }
        EXPECT_TRUE(log.messages(LogCategory::feed).empty());
    }

    // Without a file there is nothing to do; once a successor holds the file,
    // cleaning it is the successor's business.
    saver.keepOnly({"openf1"});
    EXPECT_EQ(savedAt(), std::nullopt);
    saver.offer(mixed, start);
    const auto next = saver.successor();
    // If this still took effect, just "n1" would be left of the four items.
    saver.keepOnly({"openf1"});
    EXPECT_EQ(saver.cache().load()->items, mixed);
}

} // namespace
} // namespace corvane
