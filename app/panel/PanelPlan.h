#pragma once

#include "app/panel/PanelRow.h"
#include "platform/layers/Geometry.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace corvane {

// The geometry of one state of the panel: its size, one frame per row in one or
// two columns, the column and section headings, the rule between the columns,
// the viewport the list scrolls in and the room kept for the footer.
//
// Coordinates are top-down (y grows downward). Panel coordinates have their
// origin at the panel's top left; content coordinates share their x, and their y
// counts from the top of the list content. A content point (x, y) shows at the
// panel point (x, viewport.minY() + y − scroll), scroll being the list's
// vertical offset (0 at the top).
//
// Layout: sports and other rows go in a column of sections ("Live now", "Up
// next", "Results", "Coming up", "Tables"), the program's own rows first and
// without a heading; market rows in a column of their own. With both kinds the
// panel is 700 wide with a rule between the columns, else 484. Rows are 26
// high, 41 with a detail line. The height holds the list and the footer and
// lies between 64 and 360; a longer list scrolls.
//
// A plain value, compared over all fields; pure, any thread.
struct PanelPlan {
    struct Label {
        enum class Style {
            column,  // a column heading
            section, // a section heading inside the left column
        };

        std::string text;
        Style style = Style::column;
        Rect frame; // content coordinates

        bool operator==(const Label&) const = default;
    };

    // The section headings, in section order.
    static constexpr std::array<std::string_view, 5> sectionTitles{"Live now", "Up next", "Results",
                                                                   "Coming up", "Tables"};

    static constexpr double narrowWidth = 484;
    static constexpr double wideWidth = 700;
    static constexpr double minimumHeight = 64;
    static constexpr double maximumHeight = 360;
    static constexpr double rowHeight = 26;
    static constexpr double detailRowHeight = 41;
    // The column headings' height, where the rows begin.
    static constexpr double columnHeadingHeight = 26;
    static constexpr double sectionHeadingHeight = 22;
    // Above a section heading that follows other rows.
    static constexpr double sectionGap = 12;
    // The left column's inset from the panel's edge.
    static constexpr double inset = 22;
    static constexpr double singleColumnWidth = 440;
    static constexpr double sportsColumnWidth = 400;
    static constexpr double marketsColumnX = 462;
    static constexpr double marketsColumnWidth = 216;
    static constexpr double dividerX = 442;
    static constexpr double dividerTop = 4;
    // Where the viewport begins below the panel's top edge.
    static constexpr double viewportTop = 14;
    static constexpr double footerLineHeight = 14;
    // Around the footer lines, and what is kept when there are none.
    static constexpr double footerPadding = 12 + 14 + 12;
    static constexpr double emptyFooterHeight = 26;
    // How far beside a row's frame a point still hits the row.
    static constexpr double hitSlop = 8;
    // The pin target begins this far inside a row's right edge and is as wide
    // as this plus the hit slop, as high as a row without details.
    static constexpr double pinInset = 22;
    static constexpr double pinTargetWidth = pinInset + hitSlop;
    static constexpr double pinTargetHeight = rowHeight;

    double width = narrowWidth;
    double height = minimumHeight; // list and footer together
    std::vector<Rect> rowFrames;   // content coordinates, one per row in the rows' order
    std::vector<Label> labels;     // content coordinates
    std::optional<Rect> divider;   // content coordinates; only with two columns
    Rect viewport;                 // panel coordinates
    int footerLines = 0;           // the footer lines the plan keeps room for
    double contentHeight = 0;      // the taller column's height

    bool operator==(const PanelPlan&) const = default;

    // The layout of `rows` with room for `footerLines` footer lines (a negative
    // count counts as none). Never fails.
    static PanelPlan make(const std::vector<PanelRow>& rows, int footerLines);

    // The index of the row under `point` (panel coordinates) with the list
    // scrolled by `scroll`: only inside the viewport, a row's frame widened by
    // the hit slop on both sides, top edge in, bottom edge out; the first such
    // row. None when no row is there.
    std::optional<size_t> row(Point point, double scroll) const;
    // The index of the row whose pin target lies under `point`: the row the row
    // test finds, when the point is also within its pin target (pinInset from
    // its frame's right edge, reaching the hit slop beyond it). None otherwise.
    std::optional<size_t> pin(Point point, double scroll) const;

    // The footer's height for this many footer lines.
    static double footerHeight(int footerLines);
    // The content y shown at the panel y `panelY` with the list scrolled by `scroll`.
    double contentY(double panelY, double scroll) const { return scroll + (panelY - viewport.minY()); }
    // How far the list scrolls at most: 0 when it fits the viewport.
    double maximumScroll() const;
};

} // namespace corvane
