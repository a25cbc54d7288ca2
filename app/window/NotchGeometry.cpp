/*
 * Turns a screen's measurements into a notch rectangle, then into the row around it. A caller
 * finds the notch first and passes it on with the same screen, because the row takes the notch's
 * extent and compares its height with the menu bar's.
 */
#include "app/window/NotchGeometry.h"

#include <algorithm>

namespace corvane {

namespace {

// The height of the menu bar (or the desktop's top panel); 0 or less when the
// visible frame reaches the top of the screen.
double menuBarHeight(const ScreenMetrics& screen) {
    return screen.frame.maxY() - screen.visibleFrame.maxY();
}

} // namespace

Notch NotchGeometry::notch(const ScreenMetrics& screen) {
    const Rect& frame = screen.frame;
    const double inset = screen.safeAreaTop;
    if (inset > 0 && screen.auxiliaryLeftWidth && screen.auxiliaryRightWidth) {
        // A 1512 point frame with 650 on each side leaves 212; when nothing is left, control falls
        // through to the simulated notch.
        const double width = frame.width() - *screen.auxiliaryLeftWidth - *screen.auxiliaryRightWidth;
        if (width > 0)
            return {Rect(frame.midX() - width / 2, frame.maxY() - inset, width, inset)
                        .pixelAligned(screen.backingScale),
                    false};
    }
    const double menuBar = menuBarHeight(screen);
    const double height = menuBar > 0 ? menuBar : simulatedFallbackHeight;
    return {Rect(frame.midX() - simulatedWidth / 2, frame.maxY() - height, simulatedWidth, height)
                .pixelAligned(screen.backingScale),
            true};
}

Rect NotchGeometry::notchRow(const ScreenMetrics& screen, const Notch& notch) {
    // A 32 point notch beside a 37 point menu bar gives a 37 point row.
    const double height = std::max(notch.rect.height(), std::max(menuBarHeight(screen), 0.0));
    return Rect(notch.rect.minX(), screen.frame.maxY() - height, notch.rect.width(), height)
        .pixelAligned(screen.backingScale);
}

} // namespace corvane
