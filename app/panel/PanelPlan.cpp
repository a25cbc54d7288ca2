/*
 * Turns the panel's rows into frames, headings and a panel size, and finds the row under a point
 * from those same frames. `make` splits the rows by category, lays out each column from the top
 * with a running y, and derives the height and the viewport from the taller column and the footer.
 * Frames are stored under the rows' original indices, so grouping into sections changes where a
 * row shows but not its index. The hit tests undo the scroll with `contentY` and search these
 * frames, so a plan that did not come from `make` finds nothing.
 */
#include "app/panel/PanelPlan.h"

#include "engine/base/UnicodeText.h"

#include <algorithm>

namespace corvane {

namespace {

using Group = TickerItem::Group;

// `stack` uses this both for a row's frame and for the step to the next row, so stacked rows
// neither overlap nor leave gaps.
double heightOf(const PanelRow& row) {
    return row.details.empty() ? PanelPlan::rowHeight : PanelPlan::detailRowHeight;
}

// The section of a fetched item's row, an index into sectionTitles.
size_t sectionOf(const PanelRow& row) {
    // Background rows are told apart by their dot: with one they go to index 3, "Coming up",
    // without one to 4, "Tables". The numbers have to follow the order of `sectionTitles`.
    switch (row.group) {
    case Group::live:
        return 0;
    case Group::startingSoon:
        return 1;
    case Group::recentResult:
        return 2;
    case Group::background:
        break;
    }
    return row.dot ? 3 : 4;
}

// Stacks the rows at `indices` at `x`, `width` wide, from `y` down; returns
// the running y after the last one.
double stack(const std::vector<PanelRow>& rows, const std::vector<size_t>& indices, double x, double width,
             double y, PanelPlan& plan) {
    for (const size_t index : indices) {
        plan.rowFrames[index] = Rect(x, y, width, heightOf(rows[index]));
        y += heightOf(rows[index]);
    }
    return y;
}

// The sectioned column: the program's own rows first without a heading, then
// each section that has rows under its heading. Returns the running y after
// the last row.
double placeSections(const std::vector<PanelRow>& rows, const std::vector<size_t>& indices, double x,
                     double width, PanelPlan& plan) {
    std::vector<size_t> own;
    std::array<std::vector<size_t>, PanelPlan::sectionTitles.size()> sections;
    for (const size_t index : indices) {
        if (rows[index].isRealItem)
            sections[sectionOf(rows[index])].push_back(index);
        else
            own.push_back(index);
    }
    // With no own rows `stack` returns the heading height unchanged, so the first section starts
    // at 26. One own row without details ends at 52; the next heading then comes after the gap at
    // 64, and its rows start at 86.
    double y = stack(rows, own, x, width, PanelPlan::columnHeadingHeight, plan);
    bool placedAny = !own.empty();
    for (size_t section = 0; section < sections.size(); ++section) {
        if (sections[section].empty())
            continue;
        if (placedAny)
            y += PanelPlan::sectionGap;
        plan.labels.push_back({UnicodeText::uppercased(PanelPlan::sectionTitles[section]),
                               PanelPlan::Label::Style::section,
                               Rect(x, y, width, PanelPlan::sectionHeadingHeight)});
        y = stack(rows, sections[section], x, width, y + PanelPlan::sectionHeadingHeight, plan);
        placedAny = true;
    }
    return y;
}

PanelPlan::Label columnLabel(const char* text, double x, double width) {
    return {text, PanelPlan::Label::Style::column, Rect(x, 0, width, PanelPlan::columnHeadingHeight)};
}

} // namespace

double PanelPlan::footerHeight(int footerLines) {
    return footerLines > 0 ? footerLineHeight * footerLines + footerPadding : emptyFooterHeight;
}

PanelPlan PanelPlan::make(const std::vector<PanelRow>& rows, int footerLines) {
    PanelPlan plan;
    plan.footerLines = std::max(footerLines, 0);
    // `stack` writes by index, so the frames have to exist before any column is placed.
    plan.rowFrames.assign(rows.size(), Rect());

    std::vector<size_t> markets;
    std::vector<size_t> others;
    for (size_t index = 0; index < rows.size(); ++index)
        (rows[index].category.rawValue == "markets" ? markets : others).push_back(index);

    if (markets.empty()) {
        plan.width = narrowWidth;
        if (!others.empty()) {
            plan.labels.push_back(columnLabel("Sports", inset, singleColumnWidth));
            plan.contentHeight = placeSections(rows, others, inset, singleColumnWidth, plan);
        }
    } else if (others.empty()) {
        plan.width = narrowWidth;
        plan.labels.push_back(columnLabel("Markets", inset, singleColumnWidth));
        plan.contentHeight = stack(rows, markets, inset, singleColumnWidth, columnHeadingHeight, plan);
    } else {
        plan.width = wideWidth;
        plan.labels.push_back(columnLabel("Sports", inset, sportsColumnWidth));
        const double left = placeSections(rows, others, inset, sportsColumnWidth, plan);
        plan.labels.push_back(columnLabel("Markets", marketsColumnX, marketsColumnWidth));
        const double right =
            stack(rows, markets, marketsColumnX, marketsColumnWidth, columnHeadingHeight, plan);
        plan.contentHeight = std::max(left, right);
        plan.divider = Rect(dividerX, dividerTop, 0, std::max(plan.contentHeight - dividerTop, 0.0));
    }

    const double footer = footerHeight(plan.footerLines);
    // One live row without details and two footer lines give 26 + 22 + 26 = 74 of content and 14 ×
    // 2 + 38 = 66 of footer: 140 high, with a viewport of 74 that needs no scrolling. The 14 above
    // the viewport come out of the footer's share.
    plan.height = std::min(std::max(footer + plan.contentHeight, minimumHeight), maximumHeight);
    plan.viewport = Rect(0, viewportTop, plan.width, plan.height - footer);
    return plan;
}

double PanelPlan::maximumScroll() const {
    return std::max(contentHeight - viewport.height(), 0.0);
}

std::optional<size_t> PanelPlan::row(Point point, double scroll) const {
    // Rows scrolled out of view keep their content frames; without this test they could be hit
    // through the footer.
    if (!viewport.contains(point))
        return std::nullopt;
    const double y = contentY(point.y, scroll);
    for (size_t index = 0; index < rowFrames.size(); ++index) {
        const Rect& frame = rowFrames[index];
        if (frame.minY() <= y && y < frame.maxY() && frame.minX() - hitSlop <= point.x &&
            point.x < frame.maxX() + hitSlop)
            return index;
    }
    return std::nullopt;
}

std::optional<size_t> PanelPlan::pin(Point point, double scroll) const {
    const std::optional<size_t> index = row(point, scroll);
    if (!index)
        return std::nullopt;
    const Rect& frame = rowFrames[*index];
    // For a right edge at 462 the target spans 440 to 470, ending where the row's own hit area
    // ends. In a row with details the lower 15 points are outside it.
    const Rect target(frame.maxX() - pinInset, frame.minY(), pinTargetWidth, pinTargetHeight);
    if (target.contains({point.x, contentY(point.y, scroll)}))
        return index;
    return std::nullopt;
}

} // namespace corvane
