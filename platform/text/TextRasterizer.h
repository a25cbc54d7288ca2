#pragma once

#include "engine/items/ItemText.h"
#include "platform/layers/Color.h"
#include "platform/text/RenderedText.h"
#include "platform/text/TextFont.h"

#include <optional>

namespace corvane {

// How TextRasterizer::render draws a line; name only what differs from the
// defaults: render(line, 22, 2, {.maxWidth = 300, .opaque = false}).
struct RenderOptions {
    // When given and the line is wider, it is cut at the end to fit (see render).
    std::optional<double> maxWidth = std::nullopt;
    // The standard font when absent.
    std::optional<TextFont> font = std::nullopt;
    // One colour for every run; absent: each run coloured by its emphasis.
    std::optional<Color> color = std::nullopt;
    // A black background without alpha, else a transparent one.
    bool opaque = true;
    // Points added after every character (0: none).
    double tracking = 0;
    // Also draw the bright image; without it RenderedText::brightImage is absent.
    bool bright = true;
};

// Draws lines of styled text into bitmaps and measures them. Each segment is set
// in the font (the standard one unless given) and coloured by its emphasis, or
// in one colour for all when a colour is given:
//
//   emphasis    normal image        bright image
//   primary     white               white
//   secondary   white at 0.6        white
//   positive    (0.188, 0.82, 0.345)
//   negative    (1, 0.271, 0.227)
//
// The seam between the models that lay out text and the toolkit that draws it:
// models take a `const TextRasterizer&` and link no toolkit; the program and the
// tests hand them a QtTextRasterizer (platform/qttext). Implementations hold no
// state between calls; the operations depend only on their arguments and may
// run on any thread the implementation allows.
class TextRasterizer {
public:
    virtual ~TextRasterizer() = default;

    // The line drawn into two bitmaps (normal, then bright unless the options
    // leave it out) `height` points high
    // at `scale` pixels per point, as `options` say. When the options give a
    // maxWidth and the line is wider, it is cut at the end to fit and ends in "…"
    // drawn in white at 0.6 without tracking, the runs before it keeping their
    // colours; a line exactly as wide is kept whole, and so is a line too wide
    // for even the "…". The text's cap height is centred in the line, snapped to
    // the pixel grid. Where the bright image would show the same pixels (no
    // secondary run, or one colour for all), both may be one bitmap. Never
    // fails.
    RenderedText render(const TextLine& segments, double height, double scale,
                        const RenderOptions& options = {}) const {
        return renderLine(segments, height, scale, options);
    }

    // The typographic width of the whole line (no truncation), rounded up to a
    // whole device pixel at `scale`.
    double width(const TextLine& segments, double scale, std::optional<TextFont> font = std::nullopt,
                 double tracking = 0) const {
        return ceilToPixel(typographicWidth(segments, font, tracking), scale);
    }

    // The typographic width in points, not rounded.
    double typographicWidth(const TextLine& segments, std::optional<TextFont> font = std::nullopt,
                            double tracking = 0) const {
        return measureLine(segments, font.value_or(TextFont::standard()), tracking);
    }

    // The cap height of the font, in points.
    double capHeight(std::optional<TextFont> font = std::nullopt) const {
        return fontCapHeight(font.value_or(TextFont::standard()));
    }

    // The colour of a run by its emphasis, in the normal or the bright image.
    static Color color(TextSegment::Emphasis emphasis, bool bright);
    // The colour of the "…" that ends a truncated line.
    static Color truncationColor() { return Color::white(0.6); }

    // `width` points rounded up to a whole pixel at `scale` (to a whole point
    // when the scale is not positive); a width that is whole but for rounding
    // noise stays.
    static double ceilToPixel(double width, double scale);

private:
    // What an implementation provides; the public operations above say what each does.
    virtual RenderedText renderLine(const TextLine& segments, double height, double scale,
                                    const RenderOptions& options) const = 0;
    virtual double measureLine(const TextLine& segments, const TextFont& font, double tracking) const = 0;
    virtual double fontCapHeight(const TextFont& font) const = 0;
};

} // namespace corvane
