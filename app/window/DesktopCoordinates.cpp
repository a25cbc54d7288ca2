/*
 * Converts rectangles and points between the coordinate systems by shifting to the primary
 * screen's origin and, for screen space, flipping y. A flipped rectangle's new minY comes from its
 * old maxY, because top and bottom edges swap roles.
 */
#include "app/window/DesktopCoordinates.h"

namespace corvane {

Rect DesktopCoordinates::screenSpace(const Rect& desktop) const {
    // With a primary screen at (0, 0) of height 800, a rectangle from y 20 to 70 gets minY 800 -
    // 70 = 730.
    return {desktop.minX() - m_primary.minX(), m_primary.maxY() - desktop.maxY(), desktop.width(),
            desktop.height()};
}

Point DesktopCoordinates::screenSpace(Point desktop) const {
    return {desktop.x - m_primary.minX(), m_primary.maxY() - desktop.y};
}

Rect DesktopCoordinates::desktop(const Rect& screenSpace) const {
    return {screenSpace.minX() + m_primary.minX(), m_primary.maxY() - screenSpace.maxY(), screenSpace.width(),
            screenSpace.height()};
}

Rect DesktopCoordinates::windowList(const Rect& desktop) const {
    return {desktop.minX() - m_primary.minX(), desktop.minY() - m_primary.minY(), desktop.width(),
            desktop.height()};
}

Rect DesktopCoordinates::windowListFromScreenSpace(const Rect& frame, double primaryHeight) {
    return {frame.minX(), primaryHeight - frame.maxY(), frame.width(), frame.height()};
}

Rect DesktopCoordinates::desktopFromPixels(const Rect& pixels, const std::vector<Screen>& screens) {
    // The centre decides, so a rectangle straddling two screens is converted whole by one scale.
    const Point centre{pixels.midX(), pixels.midY()};
    for (const Screen& screen : screens) {
        // Written as a negation so that NaN is rejected along with zero and negative scales,
        // before the divisions below.
        if (!(screen.scale > 0))
            continue;
        const Point corner = screen.geometry.standardized().origin;
        const Rect covered(corner,
                           {screen.geometry.width() * screen.scale, screen.geometry.height() * screen.scale});
        if (!covered.contains(centre))
            continue;
        // Only the offset from the corner is scaled. For a corner at x 1000 and scale 2, pixel
        // 1400 becomes 1000 + 400 / 2 = 1200.
        return {corner.x + (pixels.minX() - corner.x) / screen.scale,
                corner.y + (pixels.minY() - corner.y) / screen.scale, pixels.width() / screen.scale,
                pixels.height() / screen.scale};
    }
    return pixels.standardized();
}

} // namespace corvane
