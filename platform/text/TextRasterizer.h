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
// Holds no state; the operations depend only on their arguments and may run on
// any thread once a QGuiApplication exists (the fonts come from it). The header
// is free of Qt so that model code can depend on it.
class TextRasterizer {
public:
    // The line drawn into two bitmaps (normal, then bright) `height` points high
    // at `scale` pixels per point, as `options` say. When the options give a
    // maxWidth and the line is wider, it is cut at the end to fit and ends in "…"
    // drawn in white at 0.6 without tracking, the runs before it keeping their
    // colours; a line exactly as wide is kept whole, and so is a line too wide
    // for even the "…". The text's cap height is centred in the line, snapped to
    // the pixel grid. Never fails.
    static RenderedText render(const TextLine& segments, double height, double scale,
                               const RenderOptions& options = {});

    // The typographic width of the whole line (no truncation), rounded up to a
    // whole device pixel at `scale`.
    static double width(const TextLine& segments, double scale, std::optional<TextFont> font = std::nullopt,
                        double tracking = 0);

    // The typographic width in points, not rounded.
    static double typographicWidth(const TextLine& segments, std::optional<TextFont> font = std::nullopt,
                                   double tracking = 0);

    // The cap height of the font, in points.
    static double capHeight(std::optional<TextFont> font = std::nullopt);

    // The colour of a run by its emphasis, in the normal or the bright image.
    static Color color(TextSegment::Emphasis emphasis, bool bright);
    // The colour of the "…" that ends a truncated line.
    static Color truncationColor() { return Color::white(0.6); }
};

} // namespace corvane
