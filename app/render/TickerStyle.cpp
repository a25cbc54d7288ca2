/*
 * Supplies the row's two fixed colours and measures its text padding through the caller's
 * rasterizer, keeping no state between calls.
 */
#include "app/render/TickerStyle.h"

#include "platform/text/TextRasterizer.h"

#include <cmath>

namespace corvane {

Color TickerStyle::background() {
    return Color::black();
}

Color TickerStyle::separatorColor() {
    return Color::white(0.35);
}

double TickerStyle::slack(const TextRasterizer& rasterizer) {
    return std::ceil(
        rasterizer.typographicWidth({{"0", TextSegment::Emphasis::primary}}, TextFont::standard()));
}

} // namespace corvane
