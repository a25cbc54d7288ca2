#pragma once

#include "platform/layers/Color.h"

namespace corvane {

class TextRasterizer;

// The constants the ticker row is drawn with. Any thread the rasterizer allows.
class TickerStyle {
public:
    // The row's background and that of every opaque text image: opaque black.
    static Color background();
    // The fill of the dot between two items: white at 0.35.
    static Color separatorColor();
    // Points each item's text room is padded with: the width of "0" in the
    // standard font (12 pt, medium), rounded up to a whole point. Measured on
    // every call: keep the value where it is needed often.
    static double slack(const TextRasterizer& rasterizer);
};

} // namespace corvane
