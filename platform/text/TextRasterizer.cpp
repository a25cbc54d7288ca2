/*
 * Picks the colour of a run and rounds widths up to whole device pixels, without any toolkit.
 */
#include "platform/text/TextRasterizer.h"

#include <cmath>

namespace corvane {

Color TextRasterizer::color(TextSegment::Emphasis emphasis, bool bright) {
    switch (emphasis) {
    case TextSegment::Emphasis::primary:
        return Color::white();
    case TextSegment::Emphasis::secondary:
        return Color::white(bright ? 1 : 0.6);
    case TextSegment::Emphasis::positive:
        return {0.188, 0.82, 0.345, 1};
    case TextSegment::Emphasis::negative:
        return {1, 0.271, 0.227, 1};
    }
    return Color::white();
}

double TextRasterizer::ceilToPixel(double width, double scale) {
    // Written as a negation so that a NaN scale lands here too.
    if (!(scale > 0))
        return std::ceil(width);
    // A width that is a whole number of pixels but for rounding noise stays.
    const double pixels = width * scale;
    // At scale 2, 10.2 points are 20.4 pixels, giving 21, or 10.5 points; 20.0000000001 pixels
    // stay 20.
    const double nearest = std::round(pixels);
    return (std::abs(pixels - nearest) < 1e-9 ? nearest : std::ceil(pixels)) / scale;
}

} // namespace corvane
