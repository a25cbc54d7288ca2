/*
 * Checks the geometry that PanelPlan::make derives from rows and a footer line count, with no
 * layers or text involved. Small helpers build the input rows and the expected rectangles, and
 * each test loops over a table of named cases with the name in the trace. Layout comes first, then
 * the total height and scroll range, then hit tests that map a point and a scroll offset to a row
 * or pin index. Expected frames are in content coordinates, with y growing downwards from the top
 * of the list, while hit points are in panel coordinates.
 */
#include "app/panel/PanelPlan.h"
#include "tests/support/LayerPrinting.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace corvane {

// Stays outside the unnamed namespace below: GoogleTest finds PrintTo by argument-dependent lookup
// in the type's own namespace and would miss it there, so a failed label comparison would lose
// this text.
inline void PrintTo(const PanelPlan::Label& label, std::ostream* os) {
    *os << (label.style == PanelPlan::Label::Style::column ? "column " : "section ") << label.text << " ";
    PrintTo(label.frame, os);
}

namespace {

using Group = TickerItem::Group;
using Style = PanelPlan::Label::Style;
using Label = PanelPlan::Label;

// The dot matters for background rows: without one the row lands under TABLES, with an idle one
// under COMING UP. The detail group adds a line of 15, so the row's frame grows from 26 to 41.
PanelRow row(Group group, std::optional<StatusDot> dot = StatusDot::live, bool details = false) {
    PanelRow row;
    row.id = "row";
    row.category = "sports";
    row.group = group;
    row.dot = dot;
    if (details)
        row.details = {{{"RR 5.4", TextSegment::Emphasis::secondary}}};
    return row;
}

// The category puts this row in the Markets column, which has no sections, so its live group
// yields no LIVE NOW heading.
PanelRow market() {
    PanelRow row;
    row.id = "quote";
    row.category = "markets";
    row.group = Group::live;
    return row;
}

// Not a real item, so it sits straight under the Sports heading at y 26 despite its live group.
PanelRow placeholder() {
    PanelRow row;
    row.id = "placeholder";
    row.category = "app";
    row.group = Group::live;
    row.isRealItem = false;
    return row;
}

// A column heading fills y 0 to 26, so the first section heading or unsectioned row begins at 26.
Label column(const char* text, double x, double width) {
    return {text, Style::column, {x, 0, width, 26}};
}
// The default of 440 is the width of a single column; the two-column case passes 400.
Label section(const char* text, double y, double width = 440) {
    return {text, Style::section, {22, y, width, 22}};
}
// A row frame in the 484-wide layout: a margin of 22 on each side leaves 440.
Rect at(double y, double height = 26) {
    return {22, y, 440, height};
}

// Rows keep their input index in rowFrames even when sections reorder them on screen. A gap of 12
// separates a section from what precedes it, so with one row each the headings fall at 26, 26 + 22
// + 26 + 12 = 86, then 146, 206 and 266. The last row ends at 314, and the 26 of an empty footer
// brings the height to 340. With two columns the taller one sets the content height, here 78
// against 74.
TEST(PanelPlanTest, Layouts) {
    struct Row {
        const char* name;
        std::vector<PanelRow> rows;
        int footerLines;
        double width;
        double height;
        std::vector<Rect> frames;
        std::vector<Label> labels;
        std::optional<Rect> divider;
        double contentHeight;
    };
    const Row rows[] = {
        {"nothing at all", {}, 0, 484, 64, {}, {}, std::nullopt, 0},
        {"no rows, three footer lines", {}, 3, 484, 80, {}, {}, std::nullopt, 0},
        {"the placeholder alone, without a section",
         {placeholder()},
         0,
         484,
         78,
         {at(26)},
         {column("Sports", 22, 440)},
         std::nullopt,
         52},
        {"a section after the placeholder keeps a gap",
         {placeholder(), row(Group::live, StatusDot::live, true)},
         1,
         484,
         179,
         {at(26), at(86, 41)},
         {column("Sports", 22, 440), section("LIVE NOW", 64)},
         std::nullopt,
         127},
        {"sections in their order, whatever the rows' order",
         {row(Group::background, std::nullopt), row(Group::live), row(Group::recentResult),
          row(Group::startingSoon), row(Group::background, StatusDot::idle)},
         0,
         484,
         340,
         {at(288), at(48), at(168), at(108), at(228)},
         {column("Sports", 22, 440), section("LIVE NOW", 26), section("UP NEXT", 86), section("RESULTS", 146),
          section("COMING UP", 206), section("TABLES", 266)},
         std::nullopt,
         314},
        {"an empty section leaves no heading and no gap",
         {row(Group::live), row(Group::background, std::nullopt)},
         0,
         484,
         160,
         {at(48), at(108)},
         {column("Sports", 22, 440), section("LIVE NOW", 26), section("TABLES", 86)},
         std::nullopt,
         134},
        {"markets only: one column without sections",
         {market(), market()},
         0,
         484,
         104,
         {at(26), at(52)},
         {column("Markets", 22, 440)},
         std::nullopt,
         78},
        {"both kinds: two columns and a rule",
         {market(), row(Group::live), market()},
         0,
         700,
         104,
         {{462, 26, 216, 26}, {22, 48, 400, 26}, {462, 52, 216, 26}},
         {column("Sports", 22, 400), section("LIVE NOW", 26, 400), column("Markets", 462, 216)},
         Rect{442, 4, 0, 74},
         78},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const PanelPlan plan = PanelPlan::make(row.rows, row.footerLines);
        EXPECT_EQ(plan.width, row.width);
        EXPECT_EQ(plan.height, row.height);
        EXPECT_EQ(plan.rowFrames, row.frames);
        EXPECT_EQ(plan.labels, row.labels);
        EXPECT_EQ(plan.divider, row.divider);
        EXPECT_EQ(plan.contentHeight, row.contentHeight);
        EXPECT_EQ(plan.footerLines, row.footerLines);
        // The viewport starts 14 below the top yet gives up only the footer height, because that
        // figure includes these 14: without lines it is 26, 14 above the list and 12 below.
        EXPECT_EQ(plan.viewport,
                  (Rect{0, 14, row.width, row.height - PanelPlan::footerHeight(row.footerLines)}));
    }
}

// The footer takes 26 without lines and 38 + 14 per line otherwise, so two lines give 66 and four
// give 94. Eleven rows make 48 + 286 = 334 of content, and 334 + 26 is exactly the limit of 360; a
// twelfth row has to scroll.
TEST(PanelPlanTest, HeightHoldsListAndFooterBetween64And360) {
    struct Row {
        const char* name;
        int liveRows;
        int footerLines;
        double footer;
        double height;
    };
    // The content is 48 + 26 per row (a heading, a section heading, the rows).
    const Row rows[] = {
        {"short and no footer: raised", 0, 0, 26, 64},     {"one row and no footer", 1, 0, 26, 100},
        {"one row and two footer lines", 1, 2, 66, 140},   {"just fits", 11, 0, 26, 360},
        {"one row too many: capped", 12, 0, 26, 360},      {"long list and footer: capped", 40, 4, 94, 360},
        {"a negative count is no footer", 1, -2, 26, 100},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The qualified name reaches the helper function, which the loop variable hides here.
        const PanelPlan plan =
            PanelPlan::make(std::vector<PanelRow>(row.liveRows, corvane::row(Group::live)), row.footerLines);
        EXPECT_EQ(PanelPlan::footerHeight(row.footerLines), row.footer);
        EXPECT_EQ(plan.height, row.height);
        EXPECT_EQ(plan.viewport.height(), row.height - row.footer);
        EXPECT_EQ(plan.maximumScroll(), std::max(plan.contentHeight - plan.viewport.height(), 0.0));
    }
    // A long list scrolls by what the viewport cannot show.
    const PanelPlan tall = PanelPlan::make(std::vector<PanelRow>(40, corvane::row(Group::live)), 4);
    EXPECT_EQ(tall.contentHeight, 48 + 40 * 26);
    EXPECT_EQ(tall.maximumScroll(), 48 + 40 * 26 - (360 - 94));
}

// Edges are half open: left and top count, right and bottom do not. With a slop of 8 a row reaches
// from x 14 to just before 470, and its pin target from 440 to just before 470.
TEST(PanelPlanTest, HitTestsWidenRowsByTheSlopAndFindPinTargets) {
    // "Sports", "LIVE NOW", then a row at content y 48 and one with details at
    // 74; the viewport begins 14 below the panel's top.
    const PanelPlan plan = PanelPlan::make({row(Group::live), row(Group::live, StatusDot::live, true)}, 0);
    ASSERT_EQ(plan.rowFrames, (std::vector<Rect>{at(48), at(74, 41)}));
    ASSERT_EQ(plan.viewport, (Rect{0, 14, 484, 115}));
    struct Row {
        const char* name;
        Point point; // panel coordinates
        double scroll;
        std::optional<size_t> row;
        std::optional<size_t> pin;
    };
    // A point becomes content y by subtracting 14 and adding the scroll: y 50 scrolled by 20 is
    // 56, inside the first row at 48 to 74. The scroll is used as given, even though this content
    // fits its viewport.
    const Row rows[] = {
        {"inside the first row", {200, 67}, 0, 0, std::nullopt},
        {"its top edge is in", {200, 62}, 0, 0, std::nullopt},
        {"its bottom edge is the next row's", {200, 88}, 0, 1, std::nullopt},
        {"5 left of the frame", {17, 67}, 0, 0, std::nullopt},
        {"8 left of the frame", {14, 67}, 0, 0, std::nullopt},
        {"more than 8 left", {13.9, 67}, 0, std::nullopt, std::nullopt},
        {"on the pin target", {445, 67}, 0, 0, 0},
        {"just before the pin target", {439.9, 67}, 0, 0, std::nullopt},
        {"the pin target reaches 8 beyond the row", {469.9, 67}, 0, 0, 0},
        {"8 beyond the row hits nothing", {470, 67}, 0, std::nullopt, std::nullopt},
        {"the pin target is a first line high", {445, 113.9}, 0, 1, 1},
        {"below it the row has no pin", {445, 114}, 0, 1, std::nullopt},
        {"on a section heading", {200, 44}, 0, std::nullopt, std::nullopt},
        {"above the viewport", {200, 13.9}, 0, std::nullopt, std::nullopt},
        {"the viewport's bottom edge is out", {200, 129}, 0, std::nullopt, std::nullopt},
        {"scrolled: the first row higher up", {200, 50}, 20, 0, std::nullopt},
        {"scrolled: the second row where the first was", {200, 70}, 20, 1, std::nullopt},
        {"scrolled: the pin target moves along", {445, 50}, 20, 0, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(plan.row(row.point, row.scroll), row.row);
        EXPECT_EQ(plan.pin(row.point, row.scroll), row.pin);
    }
}

} // namespace
} // namespace corvane
