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

double TickerStyle::slack() {
    static const double value = std::ceil(
        TextRasterizer::typographicWidth({{"0", TextSegment::Emphasis::primary}}, TextFont::standard()));
    return value;
}

} // namespace corvane
