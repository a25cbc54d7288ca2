/*
 * Drives the tab that edits the list of shares on the ticker, from its notice and captions to
 * adding, moving and searching. The tab reads the settings, the secrets and the symbol search of
 * the fixture's model and keeps to what they say at the moment of asking. An empty stored list
 * stands for the standard one, so many checks compare what the tab shows with what is stored. The
 * keyring and the catalogue load in the background, so tests start them and then let the fixture
 * settle before they look at the result.
 */
#include "app/settings/MarketsTab.h"

#include "app/persistence/Secrets.h"
#include "markets/SymbolSearch.h"
#include "markets/upstox/UpstoxWatchlist.h"
#include "tests/support/settings/SettingsModelFixture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace corvane {
namespace {

using Status = MarketsTab::Status;
using Strings = std::vector<std::string>;

constexpr Instant fixtureNow(725760000.0); // the fixture's clock

// The key follows from the number alone, so a share built again with the same number names the
// same entry in the list.
UpstoxInstrument share(int number) {
    const std::string digits = std::to_string(number);
    return {"SHARE" + digits, "Share " + digits, "NSE_EQ|INE" + digits, 2};
}

class MarketsTabTest : public ::testing::Test {
protected:
    Strings storedKeys() {
        Strings keys;
        for (const UpstoxInstrument& instrument : settings.watchlist())
            keys.push_back(instrument.key);
        return keys;
    }

    // The standard list is read from the code that defines it, so the tests hold when its shares
    // change.
    Strings standardKeys() {
        Strings keys;
        for (const UpstoxInstrument& instrument : UpstoxWatchlist::standard())
            keys.push_back(instrument.key);
        return keys;
    }

    // A catalogue of `count` shares in a fresh cache file, which the next load reads.
    void cacheCatalogue(int count) {
        // Stamped with the fixture's own time, so the saved catalogue has no age when it is read.
        SymbolSearch::Saved saved{fixtureNow, {}};
        for (int i = 0; i < count; ++i)
            saved.instruments.push_back(share(i));
        fixture.folder.write("instruments.json", saved.toJson().dump());
    }

    testing::SettingsModelFixture fixture;
    AppSettings& settings = fixture.settings();
    SymbolSearch& search = fixture.symbolSearch();
    // A fixed locale keeps the digit grouping in the footer independent of the machine.
    MarketsTab tab{fixture.model(), Locale("en_US")};
};

TEST_F(MarketsTabTest, TheNoticeSaysTheFirstReasonThatApplies) {
    const std::string off = "Markets are switched off in General → What to show.";
    const std::string demo =
        "Demo mode is on, so the ticker shows the demo's prices. This list is what it shows with live data.";
    const std::string token = "Prices need your Upstox token, in the Data tab.";
    struct Row {
        const char* name;
        bool showMarkets;
        bool demoMode;
        std::optional<std::string> notice;
    };
    // Before the keyring is read, nothing is known of a token.
    const Row beforeReading[] = {
        {"markets off, demo on", false, true, off},
        {"demo on", true, true, demo},
        {"keyring not read", true, false, std::nullopt},
    };
    const Row afterReading[] = {
        {"markets off", false, false, off},
        {"demo on, no token", true, true, demo},
        {"no token", true, false, token},
    };
    // The keyring is read between the two tables, so the rows that need it unread have to come
    // first.
    for (const auto& [rows, read] : {std::pair{std::span<const Row>(beforeReading), false},
                                     std::pair{std::span<const Row>(afterReading), true}}) {
        if (read) {
            fixture.secrets().loadIfNeeded();
            // Reading finishes in the background; without the wait the missing token would not be
            // known yet and the last row would see no notice.
            ASSERT_TRUE(fixture.settle([&] { return fixture.secrets().isLoaded(); }));
        }
        for (const Row& row : rows) {
            SCOPED_TRACE(row.name);
            settings.setShowMarkets(row.showMarkets);
            settings.setDemoMode(row.demoMode);
            EXPECT_EQ(tab.notice(), row.notice);
        }
    }
    fixture.secrets().setUpstoxToken("token");
    // Setting the token also takes effect later. The last row left markets on and demo mode off,
    // so with a token no reason for a notice remains.
    ASSERT_TRUE(fixture.settle([&] { return fixture.secrets().upstoxToken().has_value(); }));
    EXPECT_EQ(tab.notice(), std::nullopt);
}

TEST_F(MarketsTabTest, TheStandardListShowsUntilEditedAndResetBringsItBack) {
    EXPECT_TRUE(settings.watchlist().empty());
    EXPECT_EQ(tab.instruments(), UpstoxWatchlist::standard());
    EXPECT_FALSE(tab.canReset());
    for (const UpstoxInstrument& instrument : UpstoxWatchlist::standard())
        EXPECT_TRUE(tab.isListed(instrument)) << instrument.key;

    const Strings standard = standardKeys();
    struct Row {
        const char* name;
        std::function<void()> action;
        bool edited; // a list of the user's own is stored
    };
    // The rows build on each other. Moving row 0 to 2 swaps the first two, and moving row 1 to 0
    // swaps them back; the two moves past an end change nothing, so they must not store a list
    // either.
    const Row rows[] = {
        {"up from the top", [&] { tab.move(standard.front(), -1); }, false},
        {"down from the bottom", [&] { tab.move(standard.back(), 1); }, false},
        {"dragged", [&] { tab.moveRows({0}, 2); }, true},
        // Back in the standard order, the stored list is empty again.
        {"dragged back", [&] { tab.moveRows({1}, 0); }, false},
        {"removed", [&] { tab.remove(standard[3]); }, true},
        {"reset", [&] { tab.reset(); }, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        row.action();
        EXPECT_EQ(tab.canReset(), row.edited);
        EXPECT_EQ(settings.watchlist().empty(), !row.edited);
    }
    // The reset undid the first removal, so this one starts from the full standard list again.
    tab.remove(standard[3]);
    Strings expected = standard;
    expected.erase(expected.begin() + 3);
    EXPECT_EQ(storedKeys(), expected);
    EXPECT_FALSE(tab.isListed(UpstoxWatchlist::standard()[3]));
}

TEST_F(MarketsTabTest, AddingStopsAtFiftyAndAnAlreadyListedOneIsNotAddedTwice) {
    fixture.written.clear();
    // This share is already shown though nothing is stored; adding it must not turn the standard
    // list into one of the user's own.
    tab.add(UpstoxWatchlist::standard().front());
    EXPECT_TRUE(fixture.written.empty());

    // Counts the shown list, which already holds the standard shares, so fewer than fifty are
    // added and share 99 cannot be among them.
    for (int i = 0; tab.instruments().size() < UpstoxWatchlist::limit; ++i) {
        ASSERT_TRUE(tab.canAdd());
        tab.add(share(i));
    }
    EXPECT_EQ(settings.watchlist().size(), 50u);
    EXPECT_FALSE(tab.canAdd());
    fixture.written.clear();
    // A full list ignores the add without storing anything, even if a caller did not ask canAdd
    // first.
    tab.add(share(99));
    EXPECT_TRUE(fixture.written.empty());
    EXPECT_FALSE(tab.isListed(share(99)));

    // One free place is enough to allow adding again.
    tab.remove(share(0).key);
    EXPECT_TRUE(tab.canAdd());
}

TEST_F(MarketsTabTest, TheStatusLineAndFooterFollowTheCatalogue) {
    EXPECT_EQ(tab.status(), Status::none);
    EXPECT_EQ(tab.searchFooter(), std::nullopt);

    // Typing starts the load, which finds nothing while it runs; the fixture's
    // network answers nothing, and a failed load finds nothing either.
    search.setQuery("zzqx");
    EXPECT_EQ(tab.status(), Status::loading);
    EXPECT_EQ(tab.searchFooter(), std::nullopt);
    // Waits for the load to end either way, so that the check below tells a failure from a
    // success.
    ASSERT_TRUE(fixture.settle([&] { return tab.status() != Status::loading; }));
    EXPECT_EQ(tab.status(), Status::failed);
    EXPECT_EQ(tab.failureText(), std::string(SymbolSearch::failureText));
    EXPECT_EQ(tab.searchFooter(), std::nullopt);

    // A failed load is not final: with a saved catalogue now in place, appearing tries again and
    // succeeds.
    cacheCatalogue(13456);
    tab.appear();
    ASSERT_TRUE(fixture.settle([&] { return search.state().is<SymbolSearch::State::Ready>(); }));
    EXPECT_EQ(tab.failureText(), "");
    EXPECT_EQ(tab.searchFooter(),
              "13,456 shares, ETFs and indices on NSE and BSE, from the list Upstox publishes each morning.");
    // The same count under another locale. value_or keeps a missing footer from being read and
    // lets the comparison fail instead.
    EXPECT_EQ(MarketsTab(fixture.model(), Locale("de_DE")).searchFooter().value_or("").substr(0, 7),
              "13.456 ");

    struct Row {
        std::string query;
        Status status;
    };
    // With the catalogue ready, a query is answered at once, so no waiting is needed. Status none
    // covers both a blank query and one with matches, since the results then speak for themselves.
    const Row rows[] = {
        {"zzqx", Status::nothingFound},
        {" \t", Status::none},
        {"", Status::none},
        {"share1", Status::none},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.query);
        search.setQuery(row.query);
        EXPECT_EQ(tab.status(), row.status);
    }
    // Belongs to the last row: "share1" had no status because it did find something.
    EXPECT_FALSE(search.results().empty());
}

TEST_F(MarketsTabTest, AnIndexSaysSoInTheResultsButNotInTheList) {
    // The exchange and whether it is an index both come from the first part of the key, here
    // NSE_INDEX.
    const UpstoxInstrument nifty{"NIFTY 50", "Nifty 50", "NSE_INDEX|Nifty 50", 2};
    EXPECT_EQ(MarketsTab::resultCaption(nifty), "Nifty 50 · NSE index");
    EXPECT_EQ(MarketsTab::rowCaption(nifty), "Nifty 50 · NSE");
    const UpstoxInstrument bse{"HDFCBANK (BSE)", "HDFC Bank", "BSE_EQ|INE040A01034", 2};
    EXPECT_EQ(MarketsTab::resultCaption(bse), "HDFC Bank · BSE");
    EXPECT_EQ(MarketsTab::listFooter(),
              "Drag to reorder: the ticker shows them in this order. Up to 50; Upstox prices them all in one "
              "request.");
}

TEST_F(MarketsTabTest, AppearingLoadsTheCatalogueAndReadsTheKeyring) {
    EXPECT_FALSE(fixture.secrets().isLoaded());
    cacheCatalogue(3);
    tab.appear();
    // Appearing starts two separate loads, and either may finish first, so the wait is for both.
    ASSERT_TRUE(fixture.settle(
        [&] { return fixture.secrets().isLoaded() && search.state().is<SymbolSearch::State::Ready>(); }));
    EXPECT_TRUE(fixture.secrets().isLoaded());
    EXPECT_EQ(search.state(), SymbolSearch::State::ready(3));
}

} // namespace
} // namespace corvane
