#pragma once

#include "platform/layers/Color.h"

namespace corvane {

// The constants the ticker row is drawn with. Each is computed once, on first
// use; main thread or any thread once a QGuiApplication exists (the slack
// measures text).
class TickerStyle {
public:
    // The row's background and that of every opaque text image: opaque black.
    static Color background();
    // The fill of the dot between two items: white at 0.35.
    static Color separatorColor();
    // Points each item's text room is padded with: the width of "0" in the
    // standard font (12 pt, medium), rounded up to a whole point.
    static double slack();
};

} // namespace corvane
