/*
 * Draws the panel as a tree of layers and tells which row, pin or link lies under a point.
 * `update` turns rows into a `PanelPlan` and `configure` sets the rectangle and scale; a change in
 * either leads to `rebuild`, which draws everything anew and then positions it through
 * `layoutScroll` and `layoutHighlight`. Scrolling and pointer moves run only these last steps and
 * render no text. Drawing and hit tests share the plan and the scroll offset, so what is hit
 * matches what is shown. Nothing is drawn until `configure` has given a rectangle with a width.
 */
#include "app/panel/PanelRenderer.h"

#include "app/render/DetailFitter.h"
#include "app/render/ItemLayer.h"
#include "app/render/TickerStyle.h"
#include "engine/base/Log.h"
#include "platform/layers/Path.h"
#include "platform/layers/Transaction.h"
#include "platform/layers/Visibility.h"

#include <algorithm>
#include <climits>
#include <initializer_list>
#include <set>

namespace corvane {

namespace {

using Emphasis = TextSegment::Emphasis;

// How a style draws: its font (none: the rasteriser's standard one), one colour
// for every run (none: by emphasis), bitmap height and tracking.
struct StyleSpec {
    std::optional<TextFont> font;
    std::optional<Color> color;
    double height = 26;
    double tracking = 0;
};

// The bitmap heights repeat the plan's measures: 26 for a row and a column heading, 22 for a
// section heading, 14 for a footer line, and 15 for details, the difference between a 41 and a 26
// high row. Changing one side alone puts the text out of step with the frames made for it.
StyleSpec specOf(PanelRenderer::Style style) {
    using Style = PanelRenderer::Style;
    using Weight = TextFont::Weight;
    switch (style) {
    case Style::body:
        return {std::nullopt, std::nullopt, 26, 0};
    case Style::detail:
        return {TextFont{11, Weight::regular}, std::nullopt, 15, 0};
    case Style::age:
        return {TextFont{10, Weight::regular}, std::nullopt, 26, 0};
    case Style::footnote:
        return {TextFont{10, Weight::regular}, std::nullopt, 14, 0};
    case Style::columnTitle:
        return {TextFont{12, Weight::semibold}, PanelRenderer::columnTitleColor, 26, 0};
    case Style::sectionTitle:
        return {TextFont{9, Weight::semibold}, PanelRenderer::sectionTitleColor, 22, 1.1};
    }
    return {};
}

// `makeCaches` fills one cache slot per entry, and `cachedTexts` and `rebuild` dereference the
// slots unchecked, so a new style has to be listed here too.
constexpr std::array allStyles{PanelRenderer::Style::body,        PanelRenderer::Style::detail,
                               PanelRenderer::Style::age,         PanelRenderer::Style::footnote,
                               PanelRenderer::Style::columnTitle, PanelRenderer::Style::sectionTitle};

// The pin of a pin button: a push pin standing on its needle, with a cap, a
// narrow body and a flared collar, 8 × 12 points, as one closed outline that
// can be filled or stroked. Drawn centred in `bounds`, whose y grows downward:
// the button sits in the list's flipped content.
constexpr double pinGlyphWidth = 8;
constexpr double pinGlyphHeight = 12;
constexpr double pinStrokeWidth = 1.1;

Path pinGlyph(const Rect& bounds) {
    // Clockwise from the needle's tip, y up.
    constexpr Point outline[] = {{4, 0},      {4.6, 4},    {7.5, 4},   {7.5, 4.8}, {5.6, 6.8},
                                 {5.6, 10.2}, {6.6, 10.2}, {6.6, 12},  {1.4, 12},  {1.4, 10.2},
                                 {2.4, 10.2}, {2.4, 6.8},  {0.5, 4.8}, {0.5, 4},   {3.4, 4}};
    Path path;
    path.moveTo(outline[0]);
    for (size_t i = 1; i < std::size(outline); ++i)
        path.lineTo(outline[i]);
    path.close();
    // In the pin layer's bounds of 22 × 26 this gives left = 7 and bottom = 19. The transform
    // turns the outline over, so the needle's tip at (4, 0) lands on (11, 19) and the cap's top
    // edge, y 12, on 7.
    const double left = bounds.minX() + (bounds.width() - pinGlyphWidth) / 2;
    const double bottom = bounds.minY() + (bounds.height() + pinGlyphHeight) / 2;
    return path.transformed({1, -1, left, bottom});
}

// The properties that the constructor's inner layers change without implicit animation. The outer
// layer is not given this set; its opacity is what `setVisible` fades.
const std::set<std::string, std::less<>>& fixedLayerActions() {
    static const std::set<std::string, std::less<>> keys{"position", "bounds", "hidden", "contents",
                                                         "sublayers"};
    return keys;
}

} // namespace

PanelRenderer::PanelRenderer(const TextRasterizer& text)
    : m_text(text)
    , m_layer(Layer::make())
    , m_list(Layer::make())
    , m_content(Layer::make())
    , m_highlight(Layer::make())
    , m_footer(Layer::make())
    , m_hairline(Layer::make())
    , m_bottomFade(GradientLayer::make()) {
    makeCaches();
    Transaction::withoutActions([&] {
        m_layer->setAnchorPoint({0, 0});
        m_layer->setOpacity(0);
        m_list->setMasksToBounds(true);
        // Flipped so that the plan's top-down content coordinates serve as frames unchanged. The
        // outer layer and the list are not flipped, which is why `rebuild` subtracts from `maxY`
        // to place things in them.
        m_content->setGeometryFlipped(true);
        m_highlight->setHidden(true);
        m_highlight->setBackgroundColor(highlightColor);
        m_highlight->setCornerRadius(highlightCornerRadius);
        m_footer->setGeometryFlipped(true);
        m_hairline->setBackgroundColor(hairlineColor);
        m_bottomFade->setHidden(true);
        // Opaque at the bottom edge, clear at the top.
        m_bottomFade->setColors({TickerStyle::background(), Color::clear()});
        m_bottomFade->setStartPoint({0.5, 0});
        m_bottomFade->setEndPoint({0.5, 1});
        for (Layer* fixed :
             std::initializer_list<Layer*>{m_list.get(), m_content.get(), m_highlight.get(), m_footer.get(),
                                           m_hairline.get(), m_bottomFade.get()})
            fixed->setNullActions(fixedLayerActions());
        m_content->addSublayer(m_highlight);
        m_list->addSublayer(m_content);
        m_layer->addSublayer(m_list);
        m_layer->addSublayer(m_footer);
        m_layer->addSublayer(m_hairline);
        m_layer->addSublayer(m_bottomFade);
    });
}

// Replaces every cache, dropping the bitmaps held so far, because a cache is made for one scale.
// Each render function copies its spec but refers to the rasteriser, which therefore has to
// outlive this renderer.
void PanelRenderer::makeCaches() {
    for (const Style style : allStyles) {
        const StyleSpec spec = specOf(style);
        m_renders[static_cast<size_t>(style)] = std::make_unique<RenderCache>(
            m_scale, spec.height,
            [&text = m_text, spec](const TextLine& segments, double height, double scale,
                                   std::optional<double> maxWidth) {
                return text.render(segments, height, scale,
                                   {.maxWidth = maxWidth,
                                    .font = spec.font,
                                    .color = spec.color,
                                    .opaque = false,
                                    .tracking = spec.tracking,
                                    // Rows never pulse.
                                    .bright = false});
            });
    }
}

size_t PanelRenderer::cachedTexts() const {
    size_t count = 0;
    for (const auto& cache : m_renders)
        count += cache->entryCount();
    return count;
}

void PanelRenderer::configure(const Rect& rect, double scale) {
    if (rect == m_rect && scale == m_scale)
        return;
    m_rect = rect;
    // The caches have to be replaced before `rebuild` renders at the new scale. A new rectangle
    // alone keeps them, and the plan stays as it is in both cases, since it depends only on rows
    // and footer lines.
    if (scale != m_scale) {
        m_scale = scale;
        makeCaches();
    }
    rebuild();
}

Size PanelRenderer::update(std::vector<PanelRow> rows, std::vector<std::string> footerLines) {
    // Equal input costs no redraw; the caller still gets the current size.
    if (rows != m_rows || footerLines != m_footerLines) {
        m_rows = std::move(rows);
        m_footerLines = std::move(footerLines);
        m_plan = PanelPlan::make(m_rows, static_cast<int>(std::min<size_t>(m_footerLines.size(), INT_MAX)));
        // Needs the new plan, since a shorter list can end before the old offset: a scroll of 106
        // becomes 0 once everything fits.
        m_scroll = std::clamp(m_scroll, 0.0, m_plan.maximumScroll());
        if (m_highlighted && *m_highlighted >= m_rows.size())
            m_highlighted.reset();
        rebuild();
    }
    return {m_plan.width, m_plan.height};
}

LayerPtr PanelRenderer::textLayer(const RenderedText& rendered, Point origin, double opacity) const {
    LayerPtr layer = Layer::make();
    layer->setContents(rendered.image);
    layer->setContentsScale(m_scale);
    layer->setGeometryFlipped(true);
    layer->setFrame(snapped({origin, rendered.size}));
    layer->setOpacity(opacity);
    return layer;
}

void PanelRenderer::rebuild() {
    // Until `configure` has given a width, the rows and the plan are only stored; `configure` then
    // draws them.
    if (!(m_rect.size.width > 0))
        return;
    Transaction::withoutActions([&] {
        const Rect& viewport = m_plan.viewport;
        // The plan counts down from the panel's top, this frame up from the bottom. In a rectangle
        // at 0 that is 140 high, a viewport from 14 to 88 gives y = 140 − 88 = 52.
        m_list->setFrame(
            snapped({m_rect.minX(), m_rect.maxY() - viewport.maxY(), m_rect.width(), viewport.height()}));

        m_content->removeAllSublayers();
        // Goes back in first, so that it lies behind the texts added after it.
        m_content->addSublayer(m_highlight);
        // At least as high as the viewport, so that a short list starts at its top instead of
        // hanging lower. The y of 0 is provisional; `layoutScroll` sets the real one.
        m_content->setFrame({0, 0, m_rect.width(), std::max(viewport.height(), m_plan.contentHeight)});
        // Emptied together with the content: `drawRow` appends one pin per row, and
        // `layoutHighlight` relies on a pin's position here being its row's index.
        m_pinLayers.clear();

        for (const PanelPlan::Label& label : m_plan.labels) {
            const Style style =
                label.style == PanelPlan::Label::Style::column ? Style::columnTitle : Style::sectionTitle;
            m_content->addSublayer(
                textLayer(render({{label.text, Emphasis::primary}}, style, label.frame.width()),
                          label.frame.origin, 1));
        }
        if (const std::optional<Rect>& divider = m_plan.divider) {
            LayerPtr rule = Layer::make();
            rule->setBackgroundColor(hairlineColor);
            rule->setFrame(snapped({divider->minX(), divider->minY(), 1 / m_scale, divider->height()}));
            m_content->addSublayer(rule);
        }
        for (size_t i = 0; i < m_rows.size() && i < m_plan.rowFrames.size(); ++i)
            drawRow(m_rows[i], m_plan.rowFrames[i]);

        m_footer->removeAllSublayers();
        m_hairline->setHidden(m_footerLines.empty());
        m_hairline->setFrame({m_rect.minX() + footerInset, m_rect.maxY() - viewport.maxY() - hairlineGap,
                              m_rect.width() - 2 * footerInset, 1 / m_scale});
        const double lineHeight = PanelPlan::footerLineHeight;
        m_footer->setFrame(snapped({m_rect.minX(), m_rect.minY() + footerBottom, m_rect.width(),
                                    lineHeight * static_cast<double>(m_footerLines.size())}));
        for (size_t i = 0; i < m_footerLines.size(); ++i)
            m_footer->addSublayer(textLayer(render({{m_footerLines[i], Emphasis::secondary}}, Style::footnote,
                                                   m_rect.width() - 2 * footerInset),
                                            {footerInset, lineHeight * static_cast<double>(i)}, 1));

        // Sits on the list's bottom edge but outside the scrolling content, so it stays put while
        // the rows move beneath it.
        m_bottomFade->setFrame({m_rect.minX(), m_list->frame().minY(), m_rect.width(), bottomFadeHeight});
    });
    // The cache keeps exactly the bitmaps of this redraw.
    for (const auto& cache : m_renders)
        cache->sweep();
    // Comes last because it reads the frame heights set above and, through `layoutHighlight`,
    // gives the new pins their looks; until then they are all hidden.
    layoutScroll();
}

// Fills the row from the right edge inward, with `right` as the limit that each part moves left.
// In a row from 22 to 462 it starts at 440, clear of the pin; a value 60 wide takes 380 to 440,
// and the age or the line ends a gap further left. Value and age are rendered without a width
// limit, so a lack of room falls on the line alone.
void PanelRenderer::drawRow(const PanelRow& row, const Rect& frame) {
    const double indent = row.dot ? dotAllowance : 0;
    const double opacity = row.isStale ? staleOpacity : 1;
    double right = frame.maxX() - PanelPlan::pinInset;

    // The value, then the age, from the right; the line takes what is left.
    if (!row.value.empty()) {
        const RenderedText value = render(row.value, Style::body, std::nullopt);
        m_content->addSublayer(textLayer(value, {right - value.size.width, frame.minY()}, opacity));
        right -= value.size.width + valueGap;
    }
    if (row.age) {
        // An age is never dimmed.
        const RenderedText age = render({{*row.age, Emphasis::secondary}}, Style::age, std::nullopt);
        m_content->addSublayer(textLayer(age, {right - age.size.width, frame.minY()}, 1));
        right -= age.size.width + ageGap;
    }
    if (row.dot) {
        ShapeLayerPtr dot = ShapeLayer::make();
        dot->setFrame(snapped({frame.minX(), frame.minY() + dotTop, dotDiameter, dotDiameter}));
        dot->setPath(Path::ellipse(dot->bounds()));
        dot->setContentsScale(m_scale);
        dot->setOpacity(opacity);
        dot->setFillColor(ItemLayer::dotColor(*row.dot));
        m_content->addSublayer(dot);
    }
    const double x = frame.minX() + indent;
    TextLine line;
    if (row.isFavourite)
        line.emplace_back("\u2605 ", Emphasis::secondary);
    // The star is part of the same text as the line, so it shares the width limit and needs no
    // layer of its own.
    line.insert(line.end(), row.line.begin(), row.line.end());
    m_content->addSublayer(textLayer(render(line, Style::body, std::max(right - x, minimumLineWidth)),
                                     {x, frame.minY()}, opacity));

    if (!row.details.empty()) {
        // The value and the age sit on the first line only, so the detail line
        // may run under them up to the pin button.
        const std::optional<TextFont> font = specOf(Style::detail).font;
        // The fitter measures with the detail style's own font and the current scale, so its
        // result matches what is drawn. That is why the fitted line is rendered without a limit
        // below, and why no layer is added when nothing fits.
        const TextLine detail = DetailFitter::fit(
            row.details, frame.maxX() - PanelPlan::pinInset - x, false,
            [&](const TextLine& segments) { return m_text.width(segments, m_scale, font); });
        if (!detail.empty())
            m_content->addSublayer(textLayer(render(detail, Style::detail, std::nullopt),
                                             {x, frame.minY() + detailTop}, opacity * detailOpacity));
    }

    ShapeLayerPtr pin = ShapeLayer::make();
    // Covers only the 22 points inside the row's right edge; the area that reacts to the pointer
    // reaches 8 points further, as `PanelPlan::pin` defines it.
    pin->setFrame(snapped(
        {frame.maxX() - PanelPlan::pinInset, frame.minY(), PanelPlan::pinInset, PanelPlan::pinTargetHeight}));
    pin->setPath(pinGlyph(pin->bounds()));
    pin->setContentsScale(m_scale);
    // Every row gets a pin, even the program's own, to keep pins and rows aligned by index. It
    // stays hidden until `layoutHighlight` finds a look for it.
    pin->setHidden(true);
    pin->setNullActions({"contents", "hidden", "opacity", "fillColor", "strokeColor"});
    m_content->addSublayer(pin);
    m_pinLayers.push_back(std::move(pin));
}

void PanelRenderer::layoutScroll() {
    Transaction::withoutActions([&] {
        // With content 400 high in a list of 294, scroll 0 gives y = −106, which puts the
        // content's top at 294; scroll 106 gives y = 0, which shows its end.
        Rect frame = m_content->frame();
        // At scroll 0 the content's top meets the list's top; each point of
        // scroll moves the content a point up.
        frame.origin.y = m_scroll - (frame.height() - m_list->bounds().height());
        m_content->setFrame(frame);
        // The fade signals that more rows follow, so it goes away within the tolerance of the end,
        // and also when the list fits and the maximum is 0.
        m_bottomFade->setHidden(m_plan.maximumScroll() - fadeEndTolerance <= m_scroll);
    });
    layoutHighlight();
}

// Sets the look of every pin and places the highlight from `m_highlighted` and `m_onPin`. For a
// pin the first match counts: pointer on the pin, then a pinned row, then a row merely hovered;
// otherwise it is hidden. A pinned row therefore keeps its look while the pointer is elsewhere in
// it.
void PanelRenderer::layoutHighlight() {
    Transaction::withoutActions([&] {
        for (size_t k = 0; k < m_pinLayers.size() && k < m_rows.size(); ++k) {
            const bool hovered = m_highlighted == k;
            std::optional<PinLook> look;
            if (hovered && m_onPin)
                look = pinHot;
            else if (m_rows[k].isPinned)
                look = pinned;
            else if (hovered)
                look = pinFaint;
            ShapeLayer& pin = *m_pinLayers[k];
            pin.setHidden(!look);
            if (!look)
                continue;
            const Color color = Color::white(look->alpha);
            // A look is either filled or outlined; the other colour is cleared because the layer
            // is reused and may still carry the previous look.
            pin.setFillColor(look->filled ? std::optional(color) : std::nullopt);
            pin.setStrokeColor(look->filled ? std::nullopt : std::optional(color));
            pin.setLineWidth(pinStrokeWidth);
        }
        // Comes after the loop, so that pins are still updated when the pointer has left and only
        // the highlight goes away.
        if (!m_highlighted || *m_highlighted >= m_plan.rowFrames.size()) {
            m_highlight->setHidden(true);
            return;
        }
        const Rect& f = m_plan.rowFrames[*m_highlighted];
        // The row's hit area, a point short of its top and bottom edges.
        const double slop = PanelPlan::hitSlop;
        // A row from 22 to 462 gets a highlight from 14 to 470, and one 26 high gets a highlight
        // 24 high.
        m_highlight->setFrame(snapped({f.minX() - slop, f.minY() + 1, f.width() + 2 * slop, f.height() - 2}));
        m_highlight->setHidden(false);
    });
}

void PanelRenderer::setVisible(bool visible, bool animated) {
    const Fade fade = visible ? Fade{showDuration, showDelay, TimingFunction::easeOut()}
                              : Fade{hideDuration, 0, TimingFunction::easeOut()};
    // The member function hides the free function of the same name, hence the qualification. Only
    // showing waits for a delay; hiding starts at once.
    corvane::setVisible(*m_layer, visible, animated, fade);
}

// A positive delta moves towards the end of the list. At either end the clamped target equals the
// current offset and nothing is laid out. The highlight stays with its row until `pointerMoved` is
// called again.
void PanelRenderer::scroll(double delta) {
    const double target = std::clamp(m_scroll + delta, 0.0, m_plan.maximumScroll());
    if (target == m_scroll)
        return;
    m_scroll = target;
    layoutScroll();
}

// No point means that the pointer has left, which clears the highlight and the hot pin.
void PanelRenderer::pointerMoved(std::optional<Point> point) {
    std::optional<size_t> index;
    Point q;
    if (point) {
        q = panelPoint(*point);
        index = m_plan.row(q, m_scroll);
        // The placeholder takes no highlight and has no pin.
        if (index && (*index >= m_rows.size() || !m_rows[*index].isRealItem))
            index.reset();
    }
    // `pin` runs the row test itself, so it can only name the row found above or none. The check
    // of `index` comes first because two empty results would compare equal, and a pointer outside
    // any row would count as on a pin.
    const bool onPin = index && m_plan.pin(q, m_scroll) == index;
    if (index == m_highlighted && onPin == m_onPin)
        return;
    m_highlighted = index;
    m_onPin = onPin;
    layoutHighlight();
}

// Returns a copy, which stays valid after the next `update`. Unlike `pinRow` it also returns the
// program's own rows.
std::optional<PanelRow> PanelRenderer::row(Point point) const {
    const std::optional<size_t> index = m_plan.row(panelPoint(point), m_scroll);
    if (!index || *index >= m_rows.size())
        return std::nullopt;
    return m_rows[*index];
}

std::optional<PanelRow> PanelRenderer::pinRow(Point point) const {
    const std::optional<size_t> index = m_plan.pin(panelPoint(point), m_scroll);
    if (!index || *index >= m_rows.size() || !m_rows[*index].isRealItem)
        return std::nullopt;
    return m_rows[*index];
}

// Undoes the conversions of the hit test: from the row's content frame through scroll and viewport
// to the y-upward coordinates of `m_rect`. The result is the lower left corner of the pin's area:
// for a row at y 48, scroll 0 and a rectangle at 0 that is 140 high, y = 140 − (14 + 48 + 26) =
// 52. The first row with the id counts, and it may be scrolled out of view.
std::optional<Point> PanelRenderer::pinPoint(const std::string& id) const {
    const auto found = std::ranges::find(m_rows, id, &PanelRow::id);
    const auto index = static_cast<size_t>(found - m_rows.begin());
    if (found == m_rows.end() || index >= m_plan.rowFrames.size())
        return std::nullopt;
    const Rect& f = m_plan.rowFrames[index];
    return Point{m_rect.minX() + f.maxX() - PanelPlan::pinInset,
                 m_rect.maxY() - (m_plan.viewport.minY() + f.minY() + PanelPlan::pinTargetHeight - m_scroll)};
}

// True only when the link was handed to `openURL`. A point without a row, a row without a link, a
// scheme other than the web's and an unset handler all give false.
bool PanelRenderer::openLink(Point point) const {
    const std::optional<PanelRow> found = row(point);
    if (!found || !found->link)
        return false;
    const Url& link = *found->link;
    if (!link.isWebLink()) {
        Log::window().notice("Not opening a link of scheme \"" + link.scheme() + "\": only web links open");
        return false;
    }
    if (!openURL)
        return false;
    Log::window().info("Opening " + link.string());
    openURL(link);
    return true;
}

} // namespace corvane
