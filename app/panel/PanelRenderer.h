#pragma once

#include "app/panel/PanelPlan.h"
#include "app/panel/PanelRow.h"
#include "app/render/RenderCache.h"
#include "engine/base/Url.h"
#include "platform/layers/Color.h"
#include "platform/layers/GradientLayer.h"
#include "platform/layers/Layer.h"
#include "platform/layers/ShapeLayer.h"
#include "platform/text/TextRasterizer.h"

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace corvane {

// The list that opens under the notch: column and section headings, one row per
// item (status dot, line, value, age, detail line, pin button), a rule between
// two columns, and a footer of status and credit lines under a hairline. It
// lays the rows out with PanelPlan, draws them into its own layers, scrolls the
// list, follows the pointer with a highlight and the pin buttons, answers which
// row or pin button lies under a point, fades itself in and out, and opens a
// row's web link through the opener its owner gives it.
//
// Coordinates: `rect` and every point handed in or out are the notch view's
// (origin bottom left, y up). A view point p is the panel point (p.x −
// rect.minX, rect.maxY − p.y) of the plan. Inside, the list's content layer is
// flipped, so the plan's top-down frames are used in it as they stand.
//
// Layer tree of `layer()`, back to front: `list` (the viewport, clipping) holding
// `content` (the whole list, moved by the scroll offset: the highlight first,
// then the heading and rule layers of the latest redraw and each row's value,
// age, dot, line, detail line and pin button), then `footer`, `hairline` and
// `bottomFade` (darkens the list's lowest 18 pt while more lies below).
//
// Redraws happen only for new rows, footer lines, rectangle or scale, and
// rebuild every heading, row and footer layer; text bitmaps come from a cache
// keyed by text, style and width limit that keeps exactly the bitmaps of the
// latest redraw and is emptied by a new scale. Scrolling and pointer moves only
// move the content, the highlight and the pin buttons. Nothing here arms a
// timer; motion is the visibility fade alone.
//
// Main thread only. The rasteriser must outlive the renderer.
class PanelRenderer {
public:
    // The six text styles.
    enum class Style { body, detail, age, footnote, columnTitle, sectionTitle };

    // What a pin button shows: the pin filled or in outline, white at an alpha.
    struct PinLook {
        bool filled = false;
        double alpha = 1;
        bool operator==(const PinLook&) const = default;
    };
    // Under the pointer on the button; an unpinned row while hovered elsewhere;
    // a pinned row.
    static constexpr PinLook pinHot{false, 1};
    static constexpr PinLook pinFaint{false, 0.45};
    static constexpr PinLook pinned{true, 0.85};

    static constexpr Color highlightColor = Color::white(0.08);
    static constexpr Color hairlineColor = Color::white(0.1);
    static constexpr Color columnTitleColor = Color::white(0.92);
    static constexpr Color sectionTitleColor = Color::white(0.38);
    static constexpr double highlightCornerRadius = 7;
    static constexpr double staleOpacity = 0.6;
    // A detail line's opacity relative to its row's.
    static constexpr double detailOpacity = 0.85;
    // Room before a line for the status dot.
    static constexpr double dotAllowance = 11;
    static constexpr double dotDiameter = 6;
    // The dot's top below the row's top.
    static constexpr double dotTop = 10;
    // The detail line's top below the row's top.
    static constexpr double detailTop = 23;
    static constexpr double valueGap = 12;
    static constexpr double ageGap = 10;
    // A line is never given less room than this, however narrow its row.
    static constexpr double minimumLineWidth = 20;
    static constexpr double footerInset = 22;
    // The footer's top above the panel's bottom edge.
    static constexpr double footerBottom = 12;
    // The hairline's distance below the list.
    static constexpr double hairlineGap = 6;
    static constexpr double bottomFadeHeight = 18;
    // Within this much of the end of the list the bottom fade is off.
    static constexpr double fadeEndTolerance = 0.5;
    // Showing fades in over 0.22 s after 0.08 s; hiding fades out over 0.1 s.
    static constexpr double showDuration = 0.22;
    static constexpr double showDelay = 0.08;
    static constexpr double hideDuration = 0.1;
    static constexpr double initialScale = 2;

    // Builds the layer tree, invisible (opacity 0), with an empty plan; draws
    // nothing until a rectangle of positive width is set.
    explicit PanelRenderer(const TextRasterizer& text);
    PanelRenderer(const PanelRenderer&) = delete;
    PanelRenderer& operator=(const PanelRenderer&) = delete;

    // Opens a web link in the user's browser. Set by the owner; without it no
    // link opens.
    std::function<void(const Url&)> openURL;

    // The root layer, which the notch view sizes to its bounds.
    const LayerPtr& layer() const { return m_layer; }
    // The layout of the current rows; its width and height size the open outline.
    const PanelPlan& plan() const { return m_plan; }

    // Places the panel at `rect` (view coordinates) drawn at `scale` device
    // pixels per point, and redraws. Nothing when both are unchanged; a new
    // scale empties the text cache first.
    void configure(const Rect& rect, double scale);
    // New rows and footer lines: lays them out, keeps the scroll offset within
    // the new content, drops a highlight whose row is gone, and redraws; nothing
    // but the answer when both are unchanged. Returns the plan's width and height.
    Size update(std::vector<PanelRow> rows, std::vector<std::string> footerLines);

    // Fades the panel in (0.22 s after 0.08 s, holding what is on screen until
    // then) or out (0.1 s) from the opacity on screen, or sets it at once and
    // ends a fade. Nothing when the panel already has that opacity.
    void setVisible(bool visible, bool animated);
    // Scrolls by `delta` points, positive toward the end of the list, kept
    // between the top and the end; moves layers only.
    void scroll(double delta);
    // The pointer is at `point`, or has gone (none): highlights the fetched row
    // under it and shows its pin button, hot when the pointer is on it.
    void pointerMoved(std::optional<Point> point);

    // The row under `point`, the placeholder too; none when no row is there.
    std::optional<PanelRow> row(Point point) const;
    // The fetched row whose pin button lies under `point`.
    std::optional<PanelRow> pinRow(Point point) const;
    // Where the pin menu of the row with this id opens: the lower left corner of
    // its pin button as shown now. None when no row has that id.
    std::optional<Point> pinPoint(const std::string& id) const;
    // Opens the link of the row under `point` when it is http or https, logging
    // "Opening <link>"; any other link is ignored with a log line. True when a
    // link was handed to the opener.
    bool openLink(Point point) const;

    // State, for tests.
    const Rect& rect() const { return m_rect; }
    double scale() const { return m_scale; }
    const std::vector<PanelRow>& rows() const { return m_rows; }
    const std::vector<std::string>& footerLines() const { return m_footerLines; }
    double scrollOffset() const { return m_scroll; }
    std::optional<size_t> highlighted() const { return m_highlighted; }
    bool isOnPin() const { return m_onPin; }
    const LayerPtr& list() const { return m_list; }
    const LayerPtr& content() const { return m_content; }
    const LayerPtr& highlight() const { return m_highlight; }
    const LayerPtr& footer() const { return m_footer; }
    const LayerPtr& hairline() const { return m_hairline; }
    const GradientLayerPtr& bottomFade() const { return m_bottomFade; }
    const std::vector<ShapeLayerPtr>& pinLayers() const { return m_pinLayers; }
    // Bitmaps in the text cache.
    size_t cachedTexts() const;

private:
    void rebuild();
    void drawRow(const PanelRow& row, const Rect& frame);
    void layoutScroll();
    void layoutHighlight();
    // `segments` drawn in `style`, cut to `maxWidth` when given, through the cache.
    RenderedText render(const TextLine& segments, Style style, std::optional<double> maxWidth) {
        return m_renders[static_cast<size_t>(style)]->render(segments, maxWidth);
    }
    // A layer showing `rendered` with its top left at `origin`.
    LayerPtr textLayer(const RenderedText& rendered, Point origin, double opacity) const;
    void makeCaches();
    // The plan's panel point for a view point.
    Point panelPoint(Point point) const { return {point.x - m_rect.minX(), m_rect.maxY() - point.y}; }
    Rect snapped(const Rect& rect) const { return rect.pixelAligned(m_scale); }

    const TextRasterizer& m_text;
    LayerPtr m_layer;
    LayerPtr m_list;
    LayerPtr m_content;
    LayerPtr m_highlight;
    LayerPtr m_footer;
    LayerPtr m_hairline;
    GradientLayerPtr m_bottomFade;
    Rect m_rect;
    double m_scale = initialScale;
    std::vector<PanelRow> m_rows;
    PanelPlan m_plan = PanelPlan::make({}, 0);
    std::vector<std::string> m_footerLines;
    double m_scroll = 0;
    std::optional<size_t> m_highlighted;
    bool m_onPin = false;
    std::vector<ShapeLayerPtr> m_pinLayers;
    // One cache per style, at the current scale; swept after each redraw.
    std::array<std::unique_ptr<RenderCache>, 6> m_renders;
};

} // namespace corvane
