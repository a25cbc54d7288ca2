/*
 * Exercises the settings over a real JSON file, from defaults and clamping through migration to
 * reloads. A setter changes the value, tells the observers and writes to the store at once; the
 * store's notice of that write then queues a reload on the main executor, which runs when a test
 * calls drain(). Tests call open() before using the settings, and again to prove that a value went
 * through the file. The vectors heard and written keep the two effects apart: a changed value, and
 * a key changed in the store.
 */
#include "app/persistence/AppSettings.h"

#include "markets/upstox/UpstoxWatchlist.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ManualMainExecutor.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace corvane {
namespace {

using Key = AppSettings::Key;
using testing::LogCapture;
using testing::ManualMainExecutor;
using testing::TemporaryFolder;

// Instants count seconds from the start of 2001 UTC: 8400 days of 86400 seconds make 725760000.
constexpr Instant now(725760000.0); // 2024-01-01T00:00:00Z

// Lists the names used as keys in the file, taken from allKeys so that the recorder in open() also
// covers a setting added there later.
std::vector<std::string> keyNames() {
    std::vector<std::string> out;
    for (Key key : AppSettings::allKeys)
        out.emplace_back(rawValue(key));
    return out;
}

// Real files in a fresh folder, the main thread drained by hand.
class AppSettingsTest : public ::testing::Test {
protected:
    std::filesystem::path file() const { return folder / "settings.json"; }
    void writeFile(const std::string& json) { folder.write("settings.json", json); }
    std::string fileText() const { return folder.read("settings.json"); }
    Json fileJson() const { return parseJson(fileText()); }

    // The store over the file as it is now, and settings over it that record
    // what their observers hear and what they write.
    AppSettings& open() {
        // The old objects go in the reverse of the order they depend on each other, since the
        // settings work on a reference to the store. A reference from an earlier open() dangles
        // after this. The vectors heard and written are not cleared, and reloads already queued
        // stay in the executor.
        settingsSubscription.reset();
        settings.reset();
        storeSubscription.reset();
        store = std::make_unique<DefaultsStore>(file());
        // The recorder is in place before the settings exist, so a write made while they are
        // constructed would show up too.
        storeSubscription =
            store->observe(keyNames(), [this](const std::string& key) { written.push_back(key); });
        // The clock is read through the fixture at each call, so a test can move time on by
        // assigning to clock.
        settings = std::make_unique<AppSettings>(*store, main, [this] { return clock; });
        settingsSubscription = settings->observe([this](Key key) { heard.push_back(key); });
        return *settings;
    }

    // Members are destroyed in reverse order: the subscriptions go before the settings, the
    // settings before the store and the executor they use, and the folder with the file after all
    // of these.
    TemporaryFolder folder;
    ManualMainExecutor main;
    Instant clock = now;
    std::unique_ptr<DefaultsStore> store;
    std::unique_ptr<AppSettings> settings;
    Subscription storeSubscription;
    Subscription settingsSubscription;
    std::vector<std::string> written; // keys the store was told to change
    std::vector<Key> heard;           // settings whose value changed
};

TEST_F(AppSettingsTest, AnEmptyStoreGivesTheDefaultsAndWritesNothing) {
    const AppSettings& s = open();
    EXPECT_EQ(s.placement(), Placement::band);
    EXPECT_EQ(s.bandReach(), 150);
    EXPECT_EQ(s.fullScreenBehavior(), FullScreenBehavior::fullWidth);
    EXPECT_EQ(s.stripWidth(), 380);
    EXPECT_EQ(s.nonNotchBehavior(), NonNotchBehavior::simulatedNotch);
    EXPECT_EQ(s.tickerMode(), TickerMode::scroll);
    EXPECT_EQ(s.scrollSpeed(), 40);
    EXPECT_EQ(s.pageInterval(), 6);
    EXPECT_EQ(s.pinnedItemID(), std::nullopt);
    EXPECT_EQ(s.pinnedSide(), PinSide::left);
    EXPECT_TRUE(s.demoMode());
    EXPECT_EQ(s.threadLayout(), ThreadLayout::single);
    EXPECT_EQ(s.leftLane(), LaneContent::sports);
    EXPECT_EQ(s.rightLane(), LaneContent::markets);
    EXPECT_EQ(s.takeoverPolicy(), TakeoverPolicy::pinned);
    EXPECT_TRUE(s.showDailyQuote());
    EXPECT_TRUE(s.showSports());
    EXPECT_TRUE(s.showMarkets());
    EXPECT_EQ(s.refreshMode(), RefreshMode::every5Minutes);
    EXPECT_TRUE(s.watchlist().empty());
    EXPECT_TRUE(s.favouriteIDs().empty());
    EXPECT_TRUE(s.hiddenItems().empty());
    EXPECT_TRUE(s.expandOnHover());
    EXPECT_TRUE(s.follows().empty());
    EXPECT_FALSE(s.hasCompletedOnboarding());
    EXPECT_TRUE(s.mutedPulseKinds().empty());
    EXPECT_FALSE(s.notificationsEnabled());
    EXPECT_EQ(s.notifyKinds(), (std::vector<std::string>{"cricket.wicket", "race.lead-change",
                                                         "tennis.set-won", "football.goal", "finished"}));
    EXPECT_FALSE(s.notificationSound());

    // drain() returns how many tasks it ran. Zero means that neither opening nor reading has
    // queued a reload.
    EXPECT_EQ(main.drain(), 0u);
    EXPECT_TRUE(written.empty());
    EXPECT_FALSE(std::filesystem::exists(file()));
}

TEST_F(AppSettingsTest, StoredNumbersAreClampedOnReading) {
    struct Row {
        const char* name;
        std::string json;
        double (AppSettings::*read)() const;
        double expected;
    };
    // A number outside its range moves to the nearest limit, so a width of 521 reads as 520 and a
    // speed of -3 as 0. A value of another type is not converted: the text "300" gives the default
    // reach of 150, not 300.
    const Row rows[] = {
        {"reach below", R"({"bandReach": 10})", &AppSettings::bandReach, 40},
        {"reach above", R"({"bandReach": 5000})", &AppSettings::bandReach, 2000},
        {"reach at the lower limit", R"({"bandReach": 40})", &AppSettings::bandReach, 40},
        {"width above", R"({"stripWidth": 521})", &AppSettings::stripWidth, 520},
        {"speed zero stays", R"({"scrollSpeed": 0})", &AppSettings::scrollSpeed, 0},
        {"speed below", R"({"scrollSpeed": -3})", &AppSettings::scrollSpeed, 0},
        {"speed between snaps", R"({"scrollSpeed": 33.5})", &AppSettings::scrollSpeed, 33.5},
        {"interval below", R"({"pageInterval": 1})", &AppSettings::pageInterval, 3},
        {"interval whole number", R"({"pageInterval": 30})", &AppSettings::pageInterval, 30},
        {"reach as text", R"({"bandReach": "300"})", &AppSettings::bandReach, 150},
        {"reach as boolean", R"({"bandReach": true})", &AppSettings::bandReach, 150},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        writeFile(row.json);
        // Each row needs its own open(), because the store has to load the file just written. The
        // getter is called through a member pointer, hence the extra parentheses.
        EXPECT_EQ((open().*row.read)(), row.expected);
        EXPECT_EQ(fileText(), row.json); // reading never writes
    }
}

TEST_F(AppSettingsTest, AnOutOfRangeAssignmentIsToldTwiceAndOnlyTheClampedValueIsStored) {
    AppSettings& s = open();
    std::vector<double> seen;
    // The observer reads the setting at the moment it is told, which shows what a caller could see
    // between the two notices.
    auto watch = s.observe([&](Key) { seen.push_back(s.bandReach()); });
    s.setBandReach(3000);
    EXPECT_EQ(s.bandReach(), 2000);
    // The raw 3000 is visible for one notice before the clamped 2000 replaces it, so observers
    // have to cope with a value outside the range.
    EXPECT_EQ(seen, (std::vector<double>{3000, 2000}));
    EXPECT_EQ(heard, (std::vector<Key>{Key::bandReach, Key::bandReach}));
    EXPECT_EQ(written, (std::vector<std::string>{"bandReach", "bandReach"}));
    EXPECT_EQ(fileJson()["bandReach"], 2000.0);

    // At the limit already: the value 2000 -> 5000 -> 2000 is told twice again.
    heard.clear();
    s.setBandReach(5000);
    // The value ends where it began, yet both steps count as changes: 2000 to 5000, then 5000 to
    // 2000.
    EXPECT_EQ(heard.size(), 2u);

    // Infinity clamps; a number that is not a number counts as the default.
    s.setScrollSpeed(-std::numeric_limits<double>::infinity());
    EXPECT_EQ(s.scrollSpeed(), 0);
    // NaN compares false with both limits, so a plain clamp would let it through; it needs a case
    // of its own, which gives 6.
    s.setPageInterval(std::numeric_limits<double>::quiet_NaN());
    EXPECT_EQ(s.pageInterval(), 6);
    EXPECT_EQ(fileJson()["pageInterval"], 6.0);
    EXPECT_EQ(fileJson()["scrollSpeed"], 0.0);
}

TEST_F(AppSettingsTest, AssigningTheCurrentValueWritesAgainAndTellsNoOne) {
    AppSettings& s = open();
    s.setTickerMode(TickerMode::scroll);
    s.setFollows({});
    EXPECT_TRUE(heard.empty());
    // Both values equal the defaults, so nothing is heard, but the assignment still reaches the
    // store and makes the default explicit in the file.
    EXPECT_EQ(written, (std::vector<std::string>{"tickerMode", "follows"}));
    EXPECT_EQ(fileJson()["tickerMode"], "scroll");

    s.setPinnedItemID("cricket.1");
    EXPECT_EQ(fileJson()["pinnedItemID"], "cricket.1");
    // No pinned item is stored as a missing key, not as null or an empty text, which keeps it
    // distinct from the empty id below.
    s.setPinnedItemID(std::nullopt);
    EXPECT_FALSE(fileJson().contains("pinnedItemID"));
    // An empty id is an id.
    s.setPinnedItemID("");
    EXPECT_EQ(open().pinnedItemID(), "");
}

TEST_F(AppSettingsTest, EveryValueIsStoredInItsOwnFormAndReadsBack) {
    AppSettings& s = open();
    // The fourth standard entry is put before the first, so a list that came back in standard
    // order would fail the comparison.
    const std::vector<UpstoxInstrument> watchlist{UpstoxWatchlist::standard()[3],
                                                  UpstoxWatchlist::standard()[0]};
    const std::vector<Follow> follows{
        Follow::all(Sport::tennis),
        Follow("cricket.ind-men", Sport::cricket, Follow::Kind::team, "India", true, {"IND"})};
    s.setPlacement(Placement::belowNotch);
    s.setBandReach(420.5);
    s.setFullScreenBehavior(FullScreenBehavior::hide);
    s.setStripWidth(300);
    s.setNonNotchBehavior(NonNotchBehavior::hide);
    s.setTickerMode(TickerMode::pinned);
    s.setScrollSpeed(80);
    s.setPageInterval(12);
    s.setPinnedItemID("apify.123");
    s.setPinnedSide(PinSide::right);
    s.setDemoMode(false);
    s.setShowSports(false);
    s.setShowMarkets(false);
    s.setThreadLayout(ThreadLayout::split);
    s.setLeftLane(LaneContent::everything);
    s.setRightLane(LaneContent::sports);
    s.setTakeoverPolicy(TakeoverPolicy::allMajor);
    s.setShowDailyQuote(false);
    s.setRefreshMode(RefreshMode::manual);
    s.setWatchlist(watchlist);
    s.setFavouriteIDs({"a", "b"});
    s.setHiddenItems({{"hidden", now + 60}});
    s.setExpandOnHover(false);
    s.setFollows(follows);
    s.setHasCompletedOnboarding(true);
    s.setMutedPulseKinds({"cricket.four"});
    s.setNotificationsEnabled(true);
    s.setNotifyKinds({});
    s.setNotificationSound(true);
    // There are 29 setter calls, each with a value that differs from the default and, for numbers,
    // lies within the range. So each is told exactly once; a clamped number would add a second
    // notice. A setter added above has to keep to this and raise the count.
    EXPECT_EQ(heard.size(), 29u);

    const Json json = fileJson();
    EXPECT_EQ(json["placement"], "belowNotch");
    EXPECT_EQ(json["takeoverPolicy"], "allMajor");
    EXPECT_EQ(json["refreshMode"], "manual");
    EXPECT_EQ(json["bandReach"], 420.5);
    EXPECT_EQ(json["demoMode"], false);
    EXPECT_EQ(json["favouriteIDs"], Json::array({"a", "b"}));
    // Hidden items map an id to the second at which hiding ends: 725760000 + 60 is stored as a
    // plain number, not as a date text.
    EXPECT_EQ(json["hiddenItems"], (Json{{"hidden", 725760060.0}}));
    EXPECT_EQ(json["notifyKinds"], Json::array());
    // The lists are data holding the JSON a standard encoder writes.
    const auto storedFollows = DefaultsStore(file()).data("follows");
    ASSERT_TRUE(storedFollows);
    // Parsed values are compared rather than bytes, so spacing and the order of keys do not
    // matter.
    EXPECT_EQ(parseJson(storedFollows->bytes), toJson(follows));
    const auto storedWatchlist = DefaultsStore(file()).data("watchlist");
    ASSERT_TRUE(storedWatchlist);
    EXPECT_EQ(parseJson(storedWatchlist->bytes)[0], (Json{{"symbol", "RELIANCE"},
                                                          {"name", "Reliance Industries"},
                                                          {"key", "NSE_EQ|INE002A01018"},
                                                          {"decimals", 2}}));

    // This destroys the settings that s refers to, so s must not be used from here on.
    const AppSettings& again = open();
    EXPECT_EQ(again.placement(), Placement::belowNotch);
    EXPECT_EQ(again.bandReach(), 420.5);
    EXPECT_EQ(again.fullScreenBehavior(), FullScreenBehavior::hide);
    EXPECT_EQ(again.stripWidth(), 300);
    EXPECT_EQ(again.nonNotchBehavior(), NonNotchBehavior::hide);
    EXPECT_EQ(again.tickerMode(), TickerMode::pinned);
    EXPECT_EQ(again.scrollSpeed(), 80);
    EXPECT_EQ(again.pageInterval(), 12);
    EXPECT_EQ(again.pinnedItemID(), "apify.123");
    EXPECT_EQ(again.pinnedSide(), PinSide::right);
    EXPECT_FALSE(again.demoMode());
    EXPECT_FALSE(again.showSports());
    EXPECT_FALSE(again.showMarkets());
    EXPECT_EQ(again.threadLayout(), ThreadLayout::split);
    EXPECT_EQ(again.leftLane(), LaneContent::everything);
    EXPECT_EQ(again.rightLane(), LaneContent::sports);
    EXPECT_EQ(again.takeoverPolicy(), TakeoverPolicy::allMajor);
    EXPECT_FALSE(again.showDailyQuote());
    EXPECT_EQ(again.refreshMode(), RefreshMode::manual);
    EXPECT_EQ(again.watchlist(), watchlist);
    EXPECT_EQ(again.favouriteIDs(), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(again.hiddenItems(), (std::map<std::string, Instant>{{"hidden", now + 60}}));
    EXPECT_FALSE(again.expandOnHover());
    EXPECT_EQ(again.follows(), follows);
    EXPECT_TRUE(again.hasCompletedOnboarding());
    EXPECT_EQ(again.mutedPulseKinds(), std::vector<std::string>{"cricket.four"});
    EXPECT_TRUE(again.notificationsEnabled());
    EXPECT_TRUE(again.notifyKinds().empty()); // an empty list is not the defaults
    EXPECT_TRUE(again.notificationSound());
}

TEST_F(AppSettingsTest, TextsThatNameNoCaseAndValuesOfOtherTypesReadAsTheDefault) {
    // One wrong value never disturbs its neighbours.
    writeFile(R"({
        "tickerMode": "Page", "rightLane": "left", "placement": "BelowNotch", "refreshMode": "Live",
        "pinnedSide": "right ", "takeoverPolicy": 3, "demoMode": "false", "notifyKinds": "finished",
        "favouriteIDs": ["a", 2], "pinnedItemID": 12, "hiddenItems": {"a": "soon"},
        "threadLayout": "split", "leftLane": "markets", "showSports": false, "stripWidth": 400
    })");
    const AppSettings& s = open();
    // Names have to match exactly, including case and blanks: "Page" is not page, and "right "
    // with its trailing blank is not right. Both give the default.
    EXPECT_EQ(s.tickerMode(), TickerMode::scroll);
    EXPECT_EQ(s.rightLane(), LaneContent::markets);
    EXPECT_EQ(s.placement(), Placement::band);
    EXPECT_EQ(s.refreshMode(), RefreshMode::every5Minutes);
    EXPECT_EQ(s.pinnedSide(), PinSide::left);
    EXPECT_EQ(s.takeoverPolicy(), TakeoverPolicy::pinned);
    EXPECT_TRUE(s.demoMode());
    EXPECT_EQ(s.notifyKinds().size(), 5u);
    // One wrong element spoils the whole list: ["a", 2] reads as empty, not as a list holding "a".
    // The hidden items follow the same rule for a date that is text.
    EXPECT_TRUE(s.favouriteIDs().empty());
    EXPECT_EQ(s.pinnedItemID(), std::nullopt);
    EXPECT_TRUE(s.hiddenItems().empty());

    // These four stood among the wrong values in the same file and still read as written.
    EXPECT_EQ(s.threadLayout(), ThreadLayout::split);
    EXPECT_EQ(s.leftLane(), LaneContent::markets);
    EXPECT_FALSE(s.showSports());
    EXPECT_EQ(s.stripWidth(), 400);
}

TEST_F(AppSettingsTest, ADamagedFileIsKeptAsideAndTheSettingsStartFromTheDefaults) {
    // The text breaks off inside the last value. The complete "page" before it is lost as well,
    // because the file is parsed as a whole.
    const std::string damaged = R"({"tickerMode": "page", "demoMode": fal)";
    writeFile(damaged);
    // Capturing starts before the store opens the file, so a message logged while loading is
    // caught too.
    LogCapture log;
    AppSettings& s = open();
    EXPECT_EQ(s.tickerMode(), TickerMode::scroll);
    EXPECT_TRUE(s.demoMode());
    EXPECT_EQ(log.messages(LogCategory::app).size(), 1u);
    // The first assignment starts a new file; the damaged one stays beside it.
    s.setDemoMode(false);
    EXPECT_EQ(folder.read("settings.json.damaged"), damaged);
    // The new file holds just the assigned key: nothing is salvaged from the damaged text, and the
    // defaults are not written out.
    EXPECT_EQ(fileJson(), (Json{{"demoMode", false}}));
}

TEST_F(AppSettingsTest, HiddenItemsExpireOnReadingButStayStoredUntilAssigned) {
    writeFile(R"({"hiddenItems": {"now": 725760000, "later": 725760001, "past": 1}})");
    AppSettings& s = open();
    // An item stays hidden while its end lies after the clock. The one ending exactly at 725760000
    // is gone already; one second more keeps it.
    EXPECT_EQ(s.hiddenItems(), (std::map<std::string, Instant>{{"later", now + 1}}));
    EXPECT_EQ(fileJson()["hiddenItems"].size(), 3u);

    // Assigning what was just read looks like a change of nothing, but the getter has already
    // filtered the list, so this is what removes the two expired entries from the file.
    s.setHiddenItems(s.hiddenItems());
    EXPECT_EQ(fileJson()["hiddenItems"], (Json{{"later", 725760001.0}}));
}

TEST_F(AppSettingsTest, TheWatchListMigratesFromTheOlderSymbolsKeyWithoutWriting) {
    const auto& standard = UpstoxWatchlist::standard();
    std::vector<std::string> standardSymbols;
    for (const auto& instrument : standard)
        standardSymbols.push_back(instrument.symbol);
    // Symbols and instruments are reversed alike, so entry by entry they still belong together.
    std::vector<std::string> reversedSymbols(standardSymbols.rbegin(), standardSymbols.rend());
    const std::vector<UpstoxInstrument> reversed(standard.rbegin(), standard.rend());

    struct Row {
        const char* name;
        Json file;
        std::vector<UpstoxInstrument> expected;
    };
    // Symbols are matched without regard to case, unknown ones are dropped, and the stored order
    // is kept: "tcs", "NOPE", "Nifty" gives entries 5 and 0. Symbols in exactly the standard order
    // give an empty list, as does a list in which none is known.
    const Row rows[] = {
        {"standard symbols in standard order", {{"marketSymbols", standardSymbols}}, {}},
        {"standard symbols reordered", {{"marketSymbols", reversedSymbols}}, reversed},
        {"unknown and lower-case symbols",
         {{"marketSymbols", {"tcs", "NOPE", "Nifty"}}},
         {standard[5], standard[0]}},
        {"only unknown symbols", {{"marketSymbols", {"NOPE"}}}, {}},
        {"no symbols", {{"marketSymbols", Json::array()}}, {}},
        {"a stored empty list wins over symbols",
         {{"watchlist", {{"data", "W10="}}}, {"marketSymbols", reversedSymbols}},
         {}},
        {"a list that does not decode falls back to symbols",
         {{"watchlist", {{"data", "W3sic3ltYm9sIjoxfV0="}}}, {"marketSymbols", {"INFY"}}},
         {standard[8]}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        writeFile(row.file.dump());
        EXPECT_EQ(open().watchlist(), row.expected);
        // The older key stays in the file and the new one is not added, so the migration is worked
        // out again whenever the settings are opened, until a list is assigned.
        EXPECT_EQ(fileJson(), row.file);
    }

    // A stored list equal to the standard one is kept whole, not read as empty.
    writeFile("{}");
    // The assignment and the check use separate open() calls, so the list compared below has been
    // through the file.
    open().setWatchlist(standard);
    EXPECT_EQ(open().watchlist(), standard);
}

TEST_F(AppSettingsTest, FollowsMigrateFromTheOlderSportsKeyWithoutWriting) {
    struct Row {
        const char* name;
        Json file;
        std::vector<Follow> expected;
    };
    // The older key counts when the newer one cannot be read. Its result has an order of its own:
    // football before f1 in the file gives f1 before football. Naming all four sports gives an
    // empty list, and so does naming none that is known.
    const Row rows[] = {
        {"malformed follows",
         {{"follows", {{"data", "bm90IGpzb24="}}}, {"followedSports", {"tennis"}}},
         {Follow::all(Sport::tennis)}},
        {"follows of another type",
         {{"follows", "tennis"}, {"followedSports", {"football", "f1"}}},
         {Follow::all(Sport::f1), Follow::all(Sport::football)}},
        {"every sport", {{"followedSports", {"football", "cricket", "f1", "tennis"}}}, {}},
        {"no sport", {{"followedSports", {"golf"}}}, {}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        writeFile(row.file.dump());
        EXPECT_EQ(open().follows(), row.expected);
        EXPECT_EQ(fileJson(), row.file);
    }
}

TEST_F(AppSettingsTest, ReloadAssignsOnlyWhatDiffersInTheSnapshotsOrderAndWritesNothing) {
    AppSettings& s = open();
    s.setTickerMode(TickerMode::page);
    // The assignment above has queued a reload. It is run now and both records are cleared, so
    // that what follows comes from the outside edit alone.
    main.drain();
    heard.clear();
    written.clear();

    // An outside edit, its keys in no particular order.
    writeFile(R"({"notificationSound": true, "rightLane": "everything", "showMarkets": false,
                  "tickerMode": "page", "placement": "belowNotch", "demoMode": false, "bandReach": 9000,
                  "mutedPulseKinds": ["x"]})");
    const std::string edited = fileText();
    // The store compares the file with what it holds and tells its observers at once; the settings
    // answer by queueing a reload instead of changing on the spot.
    store->reloadFromDisk();
    EXPECT_EQ(written.size(), 7u); // every key that changed, tickerMode aside
    EXPECT_TRUE(heard.empty());    // nothing before the main thread's next turn
    main.drain();
    // The order is the snapshot's: notificationSound stands first in the file and is heard last.
    // bandReach appears once, since 9000 is clamped to 2000 before it is assigned, whereas a
    // setter would tell both values.
    EXPECT_EQ(heard, (std::vector<Key>{Key::placement, Key::bandReach, Key::demoMode, Key::showMarkets,
                                       Key::rightLane, Key::mutedPulseKinds, Key::notificationSound}));
    EXPECT_EQ(s.bandReach(), 2000);
    EXPECT_EQ(s.tickerMode(), TickerMode::page);
    // Nothing is written back, not even the clamped number.
    EXPECT_EQ(written.size(), 7u);
    EXPECT_EQ(fileText(), edited);
    // The reload has queued no further reload. If it wrote to the store, each reload would cause
    // the next.
    EXPECT_EQ(main.pendingCount(), 0u);
}

TEST_F(AppSettingsTest, TheProgramsOwnWritesComeBackAsAReloadThatChangesNothing) {
    AppSettings& s = open();
    s.setDemoMode(false);
    // A reach of 1 is written as 1 and then as 40; with demoMode before it, that makes three
    // writes.
    s.setBandReach(1);
    EXPECT_EQ(written.size(), 3u);      // the clamp writes twice
    EXPECT_EQ(main.pendingCount(), 3u); // one reload per write, not merged
    // The setters have told their own changes already. Clearing them leaves whatever the three
    // reloads would add, which has to be nothing.
    heard.clear();
    EXPECT_EQ(main.drain(), 3u);
    EXPECT_TRUE(heard.empty());
    EXPECT_EQ(written.size(), 3u);
}

TEST_F(AppSettingsTest, AReloadDropsExpiredHiddenItemsWithoutWriting) {
    AppSettings& s = open();
    s.setHiddenItems({{"soon", now + 10}, {"later", now + 100}});
    // The clock now stands exactly at the end of "soon", which counts as expired.
    clock = now + 10;
    written.clear();
    // This runs the reload queued by the assignment. It filters the stored list with the moved
    // clock, finds that the result differs from the two items in memory, and tells the observers.
    main.drain();
    EXPECT_EQ(s.hiddenItems(), (std::map<std::string, Instant>{{"later", now + 100}}));
    EXPECT_EQ(heard.back(), Key::hiddenItems);
    EXPECT_TRUE(written.empty());
    EXPECT_EQ(fileJson()["hiddenItems"].size(), 2u);
}

TEST_F(AppSettingsTest, AListThatCannotBeWrittenKeepsTheStoredOne) {
    AppSettings& s = open();
    const std::vector<Follow> good{Follow::all(Sport::cricket)};
    s.setFollows(good);
    const std::string before = fileText();
    main.drain();

    LogCapture log;
    // A name from a service that is not UTF-8.
    s.setFollows({Follow("x", Sport::football, Follow::Kind::team, "Caf\xE9", false, {"CAF"})});
    // The byte FF does not occur in UTF-8 at all. This checks that a plain text setting fails in
    // the same way as an encoded list.
    s.setPinnedItemID(std::string("id\xFF"));
    EXPECT_EQ(fileText(), before);
    const auto lines = log.messages(LogCategory::app);
    ASSERT_EQ(lines.size(), 2u);
    // rfind with position 0 matches at the start or not at all, so only the prefix is fixed and
    // the reason after it may vary.
    EXPECT_EQ(lines[0].rfind("Couldn't save the setting follows: ", 0), 0u) << lines[0];
    EXPECT_EQ(lines[1].rfind("Couldn't save the setting pinnedItemID: ", 0), 0u) << lines[1];
    EXPECT_EQ(open().follows(), good);
}

// A reload writes none of its own assignments back, but what an observer assigns
// in answer to one is a change of the user's and is kept.
TEST_F(AppSettingsTest, AnObserverAssigningDuringAReloadStillWrites) {
    AppSettings& s = open();
    // The value is checked as well as the key, so the observer answers the change to split and not
    // a change back.
    auto chain = s.observe([&](Key key) {
        if (key == Key::threadLayout && s.threadLayout() == ThreadLayout::split)
            s.setPinnedSide(PinSide::right);
    });
    writeFile(R"({"threadLayout": "split"})");
    store->reloadFromDisk();
    main.drain();
    EXPECT_EQ(s.threadLayout(), ThreadLayout::split);
    EXPECT_EQ(s.pinnedSide(), PinSide::right);
    // Both keys are in the file. If writing were held back for the whole length of a reload, the
    // observer's pinnedSide would be missing here.
    EXPECT_EQ(fileJson(), (Json{{"threadLayout", "split"}, {"pinnedSide", "right"}}));
}

TEST_F(AppSettingsTest, ObserversMayAssignAndReleasedSettingsIgnoreLateReloads) {
    AppSettings& s = open();
    auto chain = s.observe([&](Key key) {
        if (key == Key::threadLayout)
            s.setPinnedSide(PinSide::right);
    });
    s.setThreadLayout(ThreadLayout::split);
    EXPECT_EQ(s.pinnedSide(), PinSide::right);
    EXPECT_EQ(fileJson()["pinnedSide"], "right");

    // Both subscriptions belong to the settings, and the observer in chain captures s by
    // reference, so they are released before the settings are destroyed.
    chain.reset();
    settingsSubscription.reset();
    settings.reset();
    // The setters above have queued reloads that outlive the settings; without any pending, the
    // drain below would prove nothing.
    EXPECT_GT(main.pendingCount(), 0u);
    main.drain();                  // finds no settings and does nothing
    store->set("demoMode", false); // no observer left in the store
    EXPECT_EQ(main.pendingCount(), 0u);
}

} // namespace
} // namespace corvane
