/*
 * Checks how two pairs of settings map to a preset and back: the sports and markets flags to a
 * content preset, the ticker mode and daily quote to a density preset. The tests are tables, and a
 * new SettingsModelFixture is built for each row, so no row sees another's values. The setters
 * bring the settings to a starting state, then the preset is read or applied. Where it is applied,
 * the setting names the fixture collected in `written` are compared as well, which fixes the
 * number and order of writes, and reading the preset back shows that both directions agree.
 */
#include "app/settings/ContentPreset.h"
#include "app/settings/DensityPreset.h"

#include "tests/support/settings/SettingsModelFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace corvane {
namespace {

using Strings = std::vector<std::string>;

TEST(ContentPresetTest, ReadsSportsOrMarketsOnlyAndBothForAnythingElse) {
    struct Row {
        const char* name;
        bool sports;
        bool markets;
        ContentPreset read;
    };
    // Both flags off reads the same as both on, so the preset alone does not tell which of these
    // two states the settings are in.
    const Row rows[] = {
        {"both on", true, true, ContentPreset::both},
        {"sports only", true, false, ContentPreset::sports},
        {"markets only", false, true, ContentPreset::markets},
        {"both off", false, false, ContentPreset::both},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        testing::SettingsModelFixture fixture;
        fixture.settings().setShowSports(row.sports);
        fixture.settings().setShowMarkets(row.markets);
        EXPECT_EQ(contentPreset(fixture.settings()), row.read);
    }
}

TEST(ContentPresetTest, ApplyingAssignsBothFlagsInOrderEvenWhenUnchanged) {
    struct Row {
        const char* name;
        bool sports;
        bool markets;
        ContentPreset applied;
        bool sportsAfter;
        bool marketsAfter;
    };
    // The first row starts in a state that already reads as `both`, yet applying `both` has to
    // turn the two flags on.
    const Row rows[] = {
        {"both from both off", false, false, ContentPreset::both, true, true},
        {"sports while only sports", true, false, ContentPreset::sports, true, false},
        {"sports from both", true, true, ContentPreset::sports, true, false},
        {"markets from sports only", true, false, ContentPreset::markets, false, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        testing::SettingsModelFixture fixture;
        AppSettings& settings = fixture.settings();
        settings.setShowSports(row.sports);
        settings.setShowMarkets(row.markets);
        // Forgets whatever the setup above recorded, so that the list compared below holds
        // apply()'s writes alone.
        fixture.written.clear();
        apply(row.applied, settings);
        EXPECT_EQ(settings.showSports(), row.sportsAfter);
        EXPECT_EQ(settings.showMarkets(), row.marketsAfter);
        // Both names are expected even where nothing changes: in "sports while only sports" the
        // flags stay true and false, and still two writes are recorded.
        EXPECT_EQ(fixture.written, (Strings{"showSports", "showMarkets"}));
        EXPECT_EQ(contentPreset(settings), row.applied);
    }
}

TEST(DensityPresetTest, FocusedMeansPinnedWhateverTheQuoteOfTheDay) {
    struct Row {
        TickerMode mode;
        bool quote;
        DensityPreset read;
    };
    const Row rows[] = {
        {TickerMode::scroll, true, DensityPreset::everything},
        {TickerMode::scroll, false, DensityPreset::everything},
        {TickerMode::page, false, DensityPreset::everything},
        {TickerMode::pinned, true, DensityPreset::focused},
        {TickerMode::pinned, false, DensityPreset::focused},
    };
    for (const Row& row : rows) {
        // The rows have no name of their own, so the trace is put together from the mode's raw
        // value and the quote flag.
        SCOPED_TRACE(std::string(rawValue(row.mode)) + (row.quote ? " with quote" : " without quote"));
        testing::SettingsModelFixture fixture;
        fixture.settings().setTickerMode(row.mode);
        fixture.settings().setShowDailyQuote(row.quote);
        EXPECT_EQ(densityPreset(fixture.settings()), row.read);
    }
}

TEST(DensityPresetTest, ApplyingSetsTheModeFirstAndKeepsAPagingTicker) {
    struct Row {
        const char* name;
        TickerMode mode;
        bool quote;
        DensityPreset applied;
        TickerMode modeAfter;
        bool quoteAfter;
        Strings written;
    };
    // `everything` writes tickerMode only to leave pinned, for scroll: paging stays paging, and
    // scrolling is not written again. `focused` writes pinned even when the mode is pinned
    // already. showDailyQuote is written in every row, after the mode where both are.
    const Row rows[] = {
        {"everything while paging",
         TickerMode::page,
         false,
         DensityPreset::everything,
         TickerMode::page,
         true,
         {"showDailyQuote"}},
        {"everything while pinned",
         TickerMode::pinned,
         false,
         DensityPreset::everything,
         TickerMode::scroll,
         true,
         {"tickerMode", "showDailyQuote"}},
        {"everything while scrolling",
         TickerMode::scroll,
         true,
         DensityPreset::everything,
         TickerMode::scroll,
         true,
         {"showDailyQuote"}},
        {"focused while pinned",
         TickerMode::pinned,
         true,
         DensityPreset::focused,
         TickerMode::pinned,
         false,
         {"tickerMode", "showDailyQuote"}},
        {"focused while scrolling",
         TickerMode::scroll,
         true,
         DensityPreset::focused,
         TickerMode::pinned,
         false,
         {"tickerMode", "showDailyQuote"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        testing::SettingsModelFixture fixture;
        AppSettings& settings = fixture.settings();
        settings.setTickerMode(row.mode);
        settings.setShowDailyQuote(row.quote);
        fixture.written.clear();
        apply(row.applied, settings);
        EXPECT_EQ(settings.tickerMode(), row.modeAfter);
        EXPECT_EQ(settings.showDailyQuote(), row.quoteAfter);
        EXPECT_EQ(fixture.written, row.written);
        // The first row ends as paging with the quote on, a pair the reading table above does not
        // have; it must read as `everything` too.
        EXPECT_EQ(densityPreset(settings), row.applied);
    }
}

} // namespace
} // namespace corvane
