/*
 * Decides whether the notch window shows and, if so, computes its geometry. The flow runs from
 * screen metrics to notch and row, then to the window frame, and from there into window
 * coordinates for the outlines, hover zones and cover. The remaining functions work from such a
 * result, placing the welcome card, tracing outlines, choosing between spring and snap, and
 * wording the log, except that the space monitor's target comes straight from the screen.
 */
#include "app/window/NotchLayout.h"

#include "app/window/NotchShape.h"
#include "engine/base/Numbers.h"

#include <algorithm>
#include <charconv>

namespace corvane {

namespace {

// A coordinate as a rectangle's description shows it: the shortest decimal
// that reads back the same, without a trailing ".0" ("650", "755.5").
std::string coordinateText(double value) {
    // The shortest form of a double needs at most 24 characters, so 32 suffice; to_chars writes no
    // terminator, hence the explicit end.
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

std::string rectText(const Rect& rect) {
    return "{{" + coordinateText(rect.origin.x) + ", " + coordinateText(rect.origin.y) + "}, {" +
           coordinateText(rect.size.width) + ", " + coordinateText(rect.size.height) + "}}";
}

// NaN also becomes 0, since it fails the comparison.
double nonNegative(double value) {
    return value > 0 ? value : 0;
}

} // namespace

NotchLayout::Outcome NotchLayout::make(const std::optional<ScreenMetrics>& screen, const Options& options,
                                       const ShapeStyle& style) {
    if (!screen)
        return HideReason::noScreens;
    const Notch notch = NotchGeometry::notch(*screen);
    if (notch.isSimulated && options.nonNotchBehavior == NonNotchBehavior::hide)
        return HideReason::noNotch;
    if (options.isFullScreen && options.fullScreenBehavior == FullScreenBehavior::hide)
        return HideReason::fullScreen;

    const Rect row = NotchGeometry::notchRow(*screen, notch);
    const double rowHeight = row.height();
    const Rect& screenFrame = screen->frame;
    NotchLayout layout;
    layout.frame = Rect(screenFrame.minX(), screenFrame.maxY() - (rowHeight + heightBelowRow),
                        screenFrame.width(), rowHeight + heightBelowRow)
                       .pixelAligned(screen->backingScale);
    // Taken from the aligned frame, not the raw sums, so bounds match the window's real size.
    layout.bounds = Rect(0, 0, layout.frame.width(), layout.frame.height());
    layout.scale = screen->backingScale;

    ShapeStyle placedStyle = style;
    // Set before peek and the outline path are built, because both take the strip width from this
    // copy.
    placedStyle.stripWidth = options.stripWidth;
    layout.anchor = row.offsetBy(-layout.frame.minX(), -layout.frame.minY());

    layout.peek = {0, 0, placedStyle.stripWidth, placedStyle.stripHeight};
    if (options.placement == Placement::band) {
        const double reach = nonNegative(options.bandReach);
        // For a row from 650 to 862 on a 1512 point screen each side has 650 free: a reach of 150
        // gives wings of 150, and filling the row gives 650.
        const double freeLeft = std::max(row.minX() - screenFrame.minX(), 0.0);
        const double freeRight = std::max(screenFrame.maxX() - row.maxX(), 0.0);
        const bool fillsRow =
            options.isFullScreen && options.fullScreenBehavior == FullScreenBehavior::fullWidth;
        layout.resting = {fillsRow ? freeLeft : std::min(freeLeft, reach),
                          fillsRow ? freeRight : std::min(freeRight, reach), placedStyle.stripWidth, 0};
    } else {
        layout.resting = layout.peek;
    }

    // Below the notch the resting outline has no wings, so the row is the notch row.
    const double wingLeft = layout.resting.wingLeft;
    const double wingRight = layout.resting.wingRight;
    const Rect& anchor = layout.anchor;
    const Rect rowRect(anchor.minX() - wingLeft, anchor.minY(), wingLeft + anchor.width() + wingRight,
                       anchor.height());
    // path() reads anchor and bounds, so both must be set by now; the negative insets grow the
    // box.
    const Rect peekBox = layout.path(layout.peek, placedStyle).boundingBox();
    layout.peekZone = {rowRect, peekBox.insetBy(-peekZoneMargin, -peekZoneMargin)};
    layout.rowZone = rowRect;

    // Only the horizontal extent comes from the notch; a menu bar taller than the notch makes the
    // cover taller too.
    const Rect cover(notch.rect.minX() - layout.frame.minX(), anchor.minY(), notch.rect.width(),
                     anchor.height());
    return NotchPlacement{layout, notch, rowHeight, placedStyle, cover};
}

// Takes no options, so a target exists even when make() hides the window. The monitor's verdict is
// itself an input to make(), and a target that depended on it would vanish once full screen hid
// the window.
std::optional<SpaceMonitor::Target> NotchLayout::spaceTarget(const std::optional<ScreenMetrics>& screen) {
    if (!screen)
        return std::nullopt;
    const Rect row = NotchGeometry::notchRow(*screen, NotchGeometry::notch(*screen));
    return SpaceMonitor::Target{screen->frame, row.height()};
}

Rect NotchLayout::welcomeCardFrame(double cardHeight) const {
    // A 212 point row gets a 468 point card, overhanging it by 128 on each side.
    const double width = std::max(anchor.width(), welcomeCardWidth);
    return Rect(anchor.midX() - width / 2, anchor.minY() - cardHeight, width, cardHeight).pixelAligned(scale);
}

Path NotchLayout::path(const ShapeState& state, const ShapeStyle& style) const {
    return NotchShape::path(state, anchor, bounds, style);
}

// The resting state is left out of the comparison, so wings going from 150 to 650 on entering full
// screen can spring.
bool NotchLayout::springsFrom(const std::optional<NotchLayout>& previous, bool hasShownShape) const {
    return previous && hasShownShape && previous->anchor == anchor && previous->bounds == bounds &&
           previous->peek == peek;
}

std::string NotchLayout::logLine(const NotchPlacement& placed, std::string_view screenName,
                                 const Options& options) {
    const ShapeState& resting = placed.layout.resting; // no wings below the notch
    std::string line = "Notch ";
    line += placed.notch.isSimulated ? "simulated" : "hardware";
    line += ' ';
    line += rectText(placed.notch.rect);
    line += " on ";
    line += screenName;
    line += "; row " + formatFixed(placed.rowHeight, 6) + " pt; placement ";
    line += rawValue(options.placement);
    // Logs the wings as limited by the free room, not the requested bandReach: asking for 700 with
    // 650 free shows 650.
    line += ", reach " + formatFixed(resting.wingLeft, 6) + "/" + formatFixed(resting.wingRight, 6);
    line += ", full screen ";
    line += options.isFullScreen ? "true" : "false";
    return line;
}

std::string NotchLayout::hiddenLogLine(HideReason reason) {
    return "Hidden: " + std::string(rawValue(reason));
}

} // namespace corvane
