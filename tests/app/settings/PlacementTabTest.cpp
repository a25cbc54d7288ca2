/*
 * Checks how the tab turns the stored reach and strip width into slider values, labels and a
 * full-width switch, and back. Nothing but the settings holds these values, so a test may set them
 * directly or through the tab and read the other side.
 */
#include "app/settings/PlacementTab.h"

#include "tests/support/settings/SettingsModelFixture.h"

#include <gtest/gtest.h>

namespace corvane {
namespace {

class PlacementTabTest : public ::testing::Test {
protected:
    testing::SettingsModelFixture fixture;
    AppSettings& settings = fixture.settings();
    PlacementTab tab{settings};
};

TEST_F(PlacementTabTest, FullWidthIsAReachBeyondTheSlider) {
    struct Row {
        double reach;
        bool fullWidth;
        double slider;
        std::string label;
    };
    // The slider ends at 700, which is still an ordinary reach; 700.5 is already full width, and
    // the slider then stays at its end. Labels cut the fraction off: 150.9 reads 150.
    const Row rows[] = {
        {40, false, 40, "40 pt"},     {150.9, false, 150.9, "150 pt"}, {700, false, 700, "700 pt"},
        {700.5, true, 700, "700 pt"}, {2000, true, 700, "700 pt"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.reach);
        settings.setBandReach(row.reach);
        EXPECT_EQ(tab.isFullWidth(), row.fullWidth);
        EXPECT_EQ(tab.isReachEnabled(), !row.fullWidth);
        EXPECT_EQ(tab.reachSliderValue(), row.slider);
        EXPECT_EQ(tab.reachLabel(), row.label);
    }
}

TEST_F(PlacementTabTest, TheSwitchStoresTheFullWidthOrGoesBackTo150) {
    // A position other than 150, so that switching back shows which of the two is used.
    tab.moveReachSlider(420);
    tab.setFullWidth(true);
    EXPECT_EQ(settings.bandReach(), 2000);
    EXPECT_TRUE(tab.isFullWidth());
    // Not the slider's last position.
    tab.setFullWidth(false);
    EXPECT_EQ(settings.bandReach(), 150);
    EXPECT_FALSE(tab.isFullWidth());
}

TEST_F(PlacementTabTest, SlidersStoreWholePointsHalvesAwayFromZero) {
    struct Row {
        double moved;
        double stored;
    };
    // 699.5 becomes 700, the slider's end, and so never tips over into full width.
    for (const Row row : {Row{123.5, 124}, Row{123.4, 123}, Row{40, 40}, Row{699.5, 700}}) {
        SCOPED_TRACE(row.moved);
        tab.moveReachSlider(row.moved);
        EXPECT_EQ(settings.bandReach(), row.stored);
    }
    for (const Row row : {Row{300.5, 301}, Row{300.49, 300}, Row{520, 520}}) {
        SCOPED_TRACE(row.moved);
        tab.moveStripWidthSlider(row.moved);
        EXPECT_EQ(settings.stripWidth(), row.stored);
    }
}

TEST_F(PlacementTabTest, AStripWidthStoredElsewhereShowsAsItIsWithItsWholePoints) {
    // Set past the slider, so nothing rounds it: the slider keeps 300.7, and the label cuts it to
    // 300 where rounding would give 301.
    settings.setStripWidth(300.7);
    EXPECT_EQ(tab.stripWidthSliderValue(), 300.7);
    EXPECT_EQ(tab.stripWidthLabel(), "300 pt");
}

} // namespace
} // namespace corvane
