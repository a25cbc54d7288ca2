#include "platform/qttext/QtTextRasterizer.h"

#include "platform/qt/QtConversion.h"

#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QTextBoundaryFinder>
#include <QTextCharFormat>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <optional>

namespace corvane {

namespace {

const QString family = QStringLiteral("DejaVu Sans");
const QString ellipsis = QStringLiteral("\u2026");
// Wider than any line the row draws; a line is never wrapped.
constexpr double unlimitedWidth = 1e6;
constexpr double capHeightMagnification = 64;

// Fonts are resolved against this device; images made here share its
// resolution, so sizes in points are sizes in pixels at scale 1.
const QImage& measuringDevice() {
    static const QImage device(1, 1, QImage::Format_ARGB32_Premultiplied);
    return device;
}

QFont::Weight qtWeight(TextFont::Weight weight) {
    switch (weight) {
    case TextFont::Weight::regular:
        return QFont::Normal;
    case TextFont::Weight::medium:
        return QFont::Medium;
    case TextFont::Weight::semibold:
        return QFont::DemiBold;
    case TextFont::Weight::bold:
        return QFont::Bold;
    case TextFont::Weight::heavy:
        return QFont::Black;
    }
    return QFont::Medium;
}

QFont qtFont(const TextFont& f) {
    QFont q(family);
    // A point of ours is a pixel at scale 1 whatever the device's resolution.
    q.setPointSizeF(f.size * 72.0 / measuringDevice().logicalDpiY());
    q.setWeight(qtWeight(f.weight));
    // Unhinted outlines keep advances proportional to the size, so a line is
    // equally wide at every scale and measuring agrees with drawing.
    q.setHintingPreference(QFont::PreferNoHinting);
    q.setStyleStrategy(QFont::NoSubpixelAntialias);
    return q;
}

// One run of the line to lay out: its text and its colour in the image.
struct Run {
    QString text;
    Color color;
    bool tracked;
};

struct Line {
    std::vector<Run> runs;

    bool sameColours(const Line& other) const {
        return std::equal(runs.begin(), runs.end(), other.runs.begin(), other.runs.end(),
                          [](const Run& a, const Run& b) { return a.color == b.color; });
    }

    QString text() const {
        QString all;
        for (const auto& run : runs)
            all += run.text;
        return all;
    }
};

Line lineOf(const TextLine& segments, const std::optional<Color>& color, bool bright) {
    Line line;
    for (const auto& segment : segments)
        line.runs.push_back(
            {toQString(segment.text), color.value_or(TextRasterizer::color(segment.emphasis, bright)), true});
    return line;
}

// A laid-out line, ready to be measured and drawn.
class Layout {
public:
    Layout(const Line& line, const QFont& font, double tracking)
        : m_layout(line.text(), font, &measuringDevice()) {
        QList<QTextLayout::FormatRange> formats;
        int start = 0;
        for (const auto& run : line.runs) {
            QTextLayout::FormatRange range;
            range.start = start;
            range.length = static_cast<int>(run.text.size());
            range.format.setForeground(toQColor(run.color));
            if (tracking != 0 && run.tracked) {
                range.format.setFontLetterSpacingType(QFont::AbsoluteSpacing);
                range.format.setFontLetterSpacing(tracking);
            }
            formats.push_back(range);
            start += range.length;
        }
        m_layout.setFormats(formats);
        QTextOption option;
        option.setWrapMode(QTextOption::NoWrap);
        option.setFlags(QTextOption::IncludeTrailingSpaces);
        m_layout.setTextOption(option);
        // Keeps the shaped glyphs past endLayout(), so drawing does not shape
        // the line a second time.
        m_layout.setCacheEnabled(true);
        m_layout.beginLayout();
        m_line = m_layout.createLine();
        if (m_line.isValid())
            m_line.setLineWidth(unlimitedWidth);
        m_layout.endLayout();
    }

    double width() const { return m_line.isValid() ? m_line.horizontalAdvance() : 0; }

    void draw(QPainter& painter, double baseline) {
        if (m_line.isValid())
            m_layout.draw(&painter, QPointF(0, baseline - m_line.ascent()));
    }

private:
    QTextLayout m_layout;
    QTextLine m_line;
};

// The line cut at a grapheme boundary so that it and the ellipsis fit in
// `maxWidth`; none when not even the ellipsis fits.
std::optional<Line> truncated(const Line& line, const QFont& font, double tracking, double maxWidth) {
    const Run mark{ellipsis, TextRasterizer::truncationColor(), false};
    if (Layout(Line{{mark}}, font, tracking).width() > maxWidth)
        return std::nullopt;
    const QString text = line.text();
    std::vector<int> boundaries;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    for (int at = finder.toNextBoundary(); at > 0 && at < text.size(); at = finder.toNextBoundary())
        boundaries.push_back(at);
    const auto cut = [&](int length) {
        Line out;
        int start = 0;
        for (const auto& run : line.runs) {
            const int take = std::clamp(length - start, 0, static_cast<int>(run.text.size()));
            if (take > 0)
                out.runs.push_back({run.text.left(take), run.color, run.tracked});
            start += static_cast<int>(run.text.size());
        }
        out.runs.push_back(mark);
        return out;
    };
    // The longest prefix that fits; widths grow with the prefix.
    size_t lo = 0;
    size_t hi = boundaries.size();
    while (lo < hi) {
        const size_t mid = (lo + hi + 1) / 2;
        if (Layout(cut(boundaries[mid - 1]), font, tracking).width() <= maxWidth)
            lo = mid;
        else
            hi = mid - 1;
    }
    return cut(lo == 0 ? 0 : boundaries[lo - 1]);
}

ImagePtr draw(Layout& layout, int pixelWidth, int pixelHeight, double scale, double baseline, bool opaque) {
    auto image = std::make_shared<Image>(pixelWidth, pixelHeight, opaque, opaque ? 0xFF000000u : 0u);
    QImage target = wrapMutableImage(*image);
    QPainter painter(&target);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    painter.scale(scale, scale);
    layout.draw(painter, baseline);
    painter.end();
    return image;
}

} // namespace

double QtTextRasterizer::measureLine(const TextLine& segments, const TextFont& font, double tracking) const {
    return Layout(lineOf(segments, std::nullopt, false), qtFont(font), tracking).width();
}

double QtTextRasterizer::fontCapHeight(const TextFont& font) const {
    // Qt rounds the cap height to whole pixels; read it at a large size and
    // scale it back for the fraction.
    TextFont large = font;
    large.size *= capHeightMagnification;
    return QFontMetricsF(qtFont(large), &measuringDevice()).capHeight() / capHeightMagnification;
}

RenderedText QtTextRasterizer::renderLine(const TextLine& segments, double height, double scale,
                                          const RenderOptions& options) const {
    const auto& [maxWidth, fontOption, color, opaque, tracking, withBright] = options;
    const TextFont font = fontOption.value_or(TextFont::standard());
    const QFont qfont = qtFont(font);
    Line normal = lineOf(segments, color, false);
    Line bright = lineOf(segments, color, true);
    std::optional<Layout> normalLayout(std::in_place, normal, qfont, tracking);
    if (maxWidth && normalLayout->width() > *maxWidth) {
        // Colours do not change widths: both lines are cut at the same place.
        if (auto cut = truncated(normal, qfont, tracking, *maxWidth)) {
            const size_t kept = cut->runs.size() - 1;
            Line cutBright = *cut;
            for (size_t i = 0; i < kept; ++i)
                cutBright.runs[i].color = bright.runs[i].color;
            normal = std::move(*cut);
            bright = std::move(cutBright);
            normalLayout.emplace(normal, qfont, tracking);
        }
    }

    RenderedText result;
    const double width = ceilToPixel(normalLayout->width(), scale);
    result.size = {width, height};
    const int pixelWidth = std::max(1, static_cast<int>(std::round(width * scale)));
    const int pixelHeight = std::max(1, static_cast<int>(std::round(height * scale)));
    // The cap height centred in the line, snapped to the pixel grid; measured
    // from the bottom, then turned into the image's top-down rows.
    const double capHeightValue = fontCapHeight(font);
    const double baselineFromBottom = std::round(scale * (height - capHeightValue) * 0.5) / scale;
    const double baseline = height - baselineFromBottom;
    result.image = draw(*normalLayout, pixelWidth, pixelHeight, scale, baseline, opaque);
    // A line without secondary runs looks the same bright: one bitmap serves
    // both, drawn once (a price changes its text every few seconds).
    if (withBright && bright.sameColours(normal)) {
        result.brightImage = result.image;
    } else if (withBright) {
        Layout brightLayout(bright, qfont, tracking);
        result.brightImage = draw(brightLayout, pixelWidth, pixelHeight, scale, baseline, opaque);
    }
    return result;
}

} // namespace corvane
