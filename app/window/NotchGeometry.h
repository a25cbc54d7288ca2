#pragma once

#include "app/window/ScreenMetrics.h"
#include "platform/layers/Geometry.h"

namespace corvane {

// Where a screen's notch is: a hardware notch, or a simulated one centred at
// the top of a screen without one.
struct Notch {
    Rect rect;                // screen space, pixel aligned
    bool isSimulated = false; // the screen has no notch of its own

    bool operator==(const Notch&) const = default;
};

// The notch of a screen and the row it sits in. Screen space (points, y up).
// Pure functions of their arguments, any thread.
class NotchGeometry {
public:
    NotchGeometry() = delete;

    // A simulated notch is this wide, and this tall when the screen shows no
    // menu bar (or top panel) to take the height from.
    static constexpr double simulatedWidth = 180;
    static constexpr double simulatedFallbackHeight = 24;

    // The hardware notch when the screen reports a top safe-area inset and both
    // areas beside it, and they leave room for it: as wide as the room between
    // them and as tall as the inset, centred, touching the top. Otherwise a
    // simulated notch simulatedWidth wide and as tall as the menu bar (the
    // frame's top less the visible frame's top), centred, touching the top.
    // Pixel aligned at the screen's scale either way.
    static Notch notch(const ScreenMetrics& screen);

    // The notch row: the notch's horizontal extent, as tall as the notch or the
    // menu bar, whichever is taller, touching the top; pixel aligned.
    static Rect notchRow(const ScreenMetrics& screen, const Notch& notch);
};

} // namespace corvane
