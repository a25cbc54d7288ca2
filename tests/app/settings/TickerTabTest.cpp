/*
 * Tests the ticker tab's rules, which sit between the controls and the stored settings: how a
 * slider position becomes a speed, how stored numbers become labels, which slider a mode enables,
 * and what the pinned row says. The tab is built over the fixture's model, while the tests mostly
 * write to the settings directly and then ask the tab, so its answers must follow the settings
 * without being told of a change.
 */
#include "app/settings/TickerTab.h"

#include "tests/support/settings/SettingsModelFixture.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace corvane {
namespace {

class TickerTabTest : public ::testing::Test {
protected:
    testing::SettingsModelFixture fixture;
    AppSettings& settings = fixture.settings();
    TickerTab tab{fixture.model()};
};

TEST_F(TickerTabTest, TheSpeedSliderSticksToTheSnapSpeedsAndElseMovesInWholeSteps) {
    struct Row {
        double moved;
        double stored;
        std::string label;
    };
    // Positions up to and including 3 away from 0, 20, 40 or 80 go to that speed: 3 gives 0, 17
    // and 23 give 20, 77 gives 80. Just outside, the nearest whole number is stored: 3.2 gives 3,
    // 23.5 gives 24, 76.9 gives 77. A speed of 0 has a word for its label.
    const Row rows[] = {
        {2.9, 0, "Still"},     {3, 0, "Still"},       {3.2, 3, "3 pt/s"},  {17, 20, "20 pt/s"},
        {23, 20, "20 pt/s"},   {23.5, 24, "24 pt/s"}, {24, 24, "24 pt/s"}, {61.5, 62, "62 pt/s"},
        {76.9, 77, "77 pt/s"}, {77, 80, "80 pt/s"},   {83, 80, "80 pt/s"}, {120, 120, "120 pt/s"},
        {38.2, 40, "40 pt/s"},
    };
    // The rows share one tab, so each move starts from the speed the last one left.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.moved);
        tab.moveSpeedSlider(row.moved);
        EXPECT_EQ(settings.scrollSpeed(), row.stored);
        EXPECT_EQ(tab.speed(), row.stored);
        EXPECT_EQ(tab.speedLabel(), row.label);
    }
}

TEST_F(TickerTabTest, LabelsShowTheWholeNumberPartOfWhatIsStored) {
    settings.setScrollSpeed(57.9);
    EXPECT_EQ(tab.speedLabel(), "57 pt/s");
    settings.setScrollSpeed(0.4);
    EXPECT_EQ(tab.speedLabel(), "0 pt/s");
    // The cast drops the fraction, so 29.99 is expected as "29 s", not "30 s".
    for (const double interval : {3.0, 6.0, 29.99, 30.0}) {
        settings.setPageInterval(interval);
        EXPECT_EQ(tab.pageLabel(), std::to_string(static_cast<int>(interval)) + " s");
    }
}

TEST_F(TickerTabTest, TheModeEnablesItsOwnSlider) {
    struct Row {
        TickerMode mode;
        bool speed;
        bool page;
    };
    for (const Row row : {Row{TickerMode::scroll, true, false}, Row{TickerMode::page, false, true},
                          Row{TickerMode::pinned, false, false}}) {
        SCOPED_TRACE(rawValue(row.mode));
        settings.setTickerMode(row.mode);
        EXPECT_EQ(tab.isSpeedEnabled(), row.speed);
        EXPECT_EQ(tab.isPageEnabled(), row.page);
    }
}

TEST_F(TickerTabTest, ThePinnedRowNamesTheItemOrSaysWhyItCannot) {
    struct Row {
        const char* name;
        std::optional<std::string> pinned;
        std::optional<std::string> title;
        std::string text;
    };
    // A title wins whenever there is one. Without it, the pinned id decides between "Not on right
    // now" and "Nothing". canUnpin() looks at the id alone, so the left-over title is shown but
    // cannot be unpinned.
    const Row rows[] = {
        {"nothing pinned", std::nullopt, std::nullopt, "Nothing"},
        {"pinned and shown", "race-1", "Monaco GP · Lap 12", "Monaco GP · Lap 12"},
        {"pinned, not shown", "race-1", std::nullopt, "Not on right now"},
        // Unpinned here, before the window's owner has refreshed the title.
        {"title left over", std::nullopt, "Monaco GP", "Monaco GP"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        settings.setPinnedItemID(row.pinned);
        fixture.model().setPinnedTitle(row.title);
        EXPECT_EQ(tab.pinnedText(), row.text);
        EXPECT_EQ(tab.canUnpin(), row.pinned.has_value());
    }
}

TEST_F(TickerTabTest, UnpinningClearsThePinnedItem) {
    settings.setPinnedItemID("race-1");
    tab.unpin();
    EXPECT_FALSE(settings.pinnedItemID());
    EXPECT_FALSE(tab.canUnpin());
    EXPECT_EQ(tab.pinnedText(), "Nothing");
}

} // namespace
} // namespace corvane
