/*
 * Checks how LaneConfigurations::make turns a window layout, a shape style and a set of options
 * into renderer configurations for the band, the lanes on both sides of the notch and the strip.
 * The table test builds its expected values with one helper, so it compares whole configurations.
 * A renderer that an arrangement leaves out is expected as std::nullopt, while the strip is
 * configured in each case. The other two tests change the style or the layout to reach the width
 * arithmetic and its lower limit.
 */
#include "app/window/LaneConfigurations.h"

#include "tests/app/window/LaptopLayout.h"
#include "tests/support/LayerPrinting.h"

#include <gtest/gtest.h>

#include <vector>

namespace corvane {
namespace {

using Alignment = PagerRenderer::Alignment;
using Configuration = TickerRenderer::Configuration;
using Layout = Configuration::Layout;

using windowtest::laptopLayout;

// Its lanes (see NotchLanesTest).
const Rect stripRect(576, 378, 360, 22);
// The left wing spans 500 to 650. Taking 10 off its outer end and 8 beside the notch leaves x 510
// and width 132.
const Rect leftRect(510, 400, 132, 32);
// The notch ends at 650 + 212 = 862, so this lane starts 8 later, at 870, and stops at 1002, 10
// short of the wing's end.
const Rect rightRect(870, 400, 132, 32);
// Runs from the left lane's start to the right lane's end, notch included: 1002 - 510 = 492.
const Rect bandRect(510, 400, 492, 32);

// pinnedLane sets compact text and detail together, because only a lane that holds the pinned item
// is expected to have them. The scale of 2 has to match the laptop layout's.
Configuration configuration(Layout layout, TickerMode mode, double speed, std::optional<std::string> pinnedID,
                            Alignment alignment, bool pinnedLane = false) {
    return {
        .layout = std::move(layout),
        .mode = mode,
        .speed = speed,
        .pageInterval = 6,
        .pinnedID = std::move(pinnedID),
        .scale = 2,
        .alignment = alignment,
        .allowsCompactText = pinnedLane,
        .showsDetail = pinnedLane,
    };
}

TEST(LaneConfigurationsTest, EachArrangementConfiguresItsRenderers) {
    using Arrangement = RowPlan::Arrangement;
    struct Row {
        const char* name;
        LaneConfigurations::Options options;
        std::optional<Configuration> band;
        std::optional<Configuration> left;
        std::optional<Configuration> right;
        // The strip's mode and pin are read from the options in the loop, so its speed is the one
        // value a row must give.
        double stripSpeed;
    };
    // Options a row leaves out keep their defaults, which show in the expected speed of 40 and
    // scroll mode. Low power brings 40 down to 24, and a speed of 0 selects the wings pair instead
    // of one line.
    const std::vector<Row> rows{
        {"one scrolling row in low power: one line, slower",
         {.scrollSpeed = 40, .isLowPower = true},
         configuration(Layout::line(bandRect), TickerMode::scroll, 24, std::nullopt, Alignment::centre),
         std::nullopt,
         std::nullopt,
         24},
        {"one row standing still: the wings pair, scrolling",
         {.scrollSpeed = 0},
         configuration(Layout::wings(leftRect, rightRect), TickerMode::scroll, 0, std::nullopt,
                       Alignment::centre),
         std::nullopt,
         std::nullopt,
         0},
        {"one paging row: the wings pair, centred",
         {.mode = TickerMode::page, .resolvedPin = "cricket-1"},
         configuration(Layout::wings(leftRect, rightRect), TickerMode::page, 40, "cricket-1",
                       Alignment::centre),
         std::nullopt,
         std::nullopt,
         40},
        {"a split row, nothing pinned: both lanes hug the notch",
         {.arrangement = Arrangement::split(std::nullopt, PinSide::left)},
         std::nullopt,
         configuration(Layout::line(leftRect), TickerMode::scroll, 40, std::nullopt, Alignment::trailing),
         configuration(Layout::line(rightRect), TickerMode::scroll, 40, std::nullopt, Alignment::leading),
         40},
        {"a split row pinned on the right",
         {.mode = TickerMode::page,
          .resolvedPin = "race-1",
          .arrangement = Arrangement::split("race-1#2", PinSide::right)},
         std::nullopt,
         configuration(Layout::line(leftRect), TickerMode::page, 40, "race-1", Alignment::trailing),
         configuration(Layout::line(rightRect), TickerMode::pinned, 40, "race-1#2", Alignment::centre, true),
         40},
        {"a split row pinned on the left",
         {.arrangement = Arrangement::split("race-1", PinSide::left)},
         std::nullopt,
         configuration(Layout::line(leftRect), TickerMode::pinned, 40, "race-1", Alignment::centre, true),
         configuration(Layout::line(rightRect), TickerMode::scroll, 40, std::nullopt, Alignment::leading),
         40},
        {"below the notch: the strip alone",
         {.placement = Placement::belowNotch, .arrangement = Arrangement::split(std::nullopt, PinSide::left)},
         std::nullopt,
         std::nullopt,
         std::nullopt,
         40},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const LaneConfigurations lanes = LaneConfigurations::make(laptopLayout(), ShapeStyle{}, row.options);
        EXPECT_EQ(lanes.strip, configuration(Layout::line(stripRect), row.options.mode, row.stripSpeed,
                                             row.options.resolvedPin, Alignment::centre));
        EXPECT_EQ(lanes.band, row.band);
        EXPECT_EQ(lanes.left, row.left);
        EXPECT_EQ(lanes.right, row.right);
    }
}

// The strip is centred on the notch's middle, 650 + 106 = 756. A width of 420 reaches from 546 to
// 966, and 10 off each end gives x 556 and width 400.
TEST(LaneConfigurationsTest, TheStripBelowTheNotchIsTheStripWidthLessTheBottomCorners) {
    ShapeStyle style;
    style.stripWidth = 420;
    const LaneConfigurations lanes =
        LaneConfigurations::make(laptopLayout(), style, {.placement = Placement::belowNotch});
    EXPECT_EQ(lanes.strip.layout, Layout::line(Rect(556, 378, 400, 22)));
    EXPECT_FALSE(lanes.band);
}

// The left wing covers only 10 to 20, and insets of 10 and 8 would leave 10 - 18 = -8. The width
// is held at 0 instead, and the lane stays configured rather than becoming std::nullopt.
TEST(LaneConfigurationsTest, LanesNarrowerThanTheirInsetsAreEmpty) {
    // A notch row 20 pt from the window's left edge with resting wings of 10.
    NotchLayout layout = laptopLayout();
    layout.anchor = Rect(20, 400, 212, 32);
    layout.resting = {10, 10, 380, 0};
    const LaneConfigurations lanes = LaneConfigurations::make(
        layout, ShapeStyle{}, {.arrangement = RowPlan::Arrangement::split(std::nullopt, PinSide::left)});
    ASSERT_TRUE(lanes.left);
    EXPECT_EQ(lanes.left->layout, Layout::line(Rect(20, 400, 0, 32)));
}

} // namespace
} // namespace corvane
