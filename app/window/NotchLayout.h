#pragma once

#include "app/persistence/FullScreenBehavior.h"
#include "app/persistence/NonNotchBehavior.h"
#include "app/ticker/Placement.h"
#include "app/window/HideReason.h"
#include "app/window/NotchGeometry.h"
#include "app/window/ScreenMetrics.h"
#include "app/window/ShapeState.h"
#include "app/window/ShapeStyle.h"
#include "app/window/SpaceMonitor.h"
#include "platform/layers/Geometry.h"
#include "platform/layers/Path.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace corvane {

struct NotchPlacement;

// The window's geometry on the target screen: where the window goes, where the
// notch row lies in it, the resting and peek outlines and the rectangles the
// hover logic tests the pointer against. `frame` is in screen space, every
// other rectangle in window coordinates (origin at the window's bottom left, y
// up). Compared as a whole, rectangles exactly.
//
// make() computes one from the screen and the layout settings; everything here
// is a pure function of its arguments, usable on any thread (the controller
// calls it on the main thread).
struct NotchLayout {
    Rect frame;         // the window: the screen's full width, the row and heightBelowRow below it
    Rect anchor;        // the notch row: the notch's extent, the row's height, at the window's top
    Rect bounds;        // (0, 0) and the frame's size
    double scale = 1;   // device pixels per point
    ShapeState resting; // the outline at rest
    ShapeState peek;    // the outline while the strip is dropped below the notch
    // The row rectangle, and the peek outline's bounding box grown by
    // peekZoneMargin on every side.
    std::array<Rect, 2> peekZone{};
    // The notch row widened by the resting wings.
    Rect rowZone;

    bool operator==(const NotchLayout&) const = default;

    // How far the window reaches below the notch row, room for the strip and
    // the panel.
    static constexpr double heightBelowRow = 400;
    static constexpr double peekZoneMargin = 8;

    // What a relayout reads besides the screen: the layout settings and the
    // space monitor's verdict.
    struct Options {
        Placement placement = Placement::band;
        // How far each wing reaches from the notch row (points); 0 or less
        // gives no wings.
        double bandReach = 150;
        FullScreenBehavior fullScreenBehavior = FullScreenBehavior::fullWidth;
        NonNotchBehavior nonNotchBehavior = NonNotchBehavior::simulatedNotch;
        // The strip's width (points), as the settings keep it.
        double stripWidth = 380;
        // Whether an application shows full screen in front (SpaceMonitor).
        bool isFullScreen = false;

        bool operator==(const Options&) const = default;
    };

    // A relayout hides the window for a reason, or places it.
    using Outcome = std::variant<HideReason, NotchPlacement>;

    // The layout for `screen` (none: there is no screen to use), checked in
    // this order: no screen hides with noScreens; a simulated notch under
    // NonNotchBehavior::hide hides with noNotch; a full-screen application
    // under FullScreenBehavior::hide hides with fullScreen. Otherwise:
    // - band placement: each wing takes the free room on its side of the row up
    //   to bandReach, or all of it while an application shows full screen under
    //   FullScreenBehavior::fullWidth; resting = (left, right, strip width, 0);
    // - belowNotch placement: resting = peek, no wings;
    // - peek = (0, 0, strip width, style.stripHeight) in both.
    static Outcome make(const std::optional<ScreenMetrics>& screen, const Options& options,
                        const ShapeStyle& style);

    // The target screen's frame and notch-row height as make() computes them,
    // for the space monitor; none without a screen.
    static std::optional<SpaceMonitor::Target> spaceTarget(const std::optional<ScreenMetrics>& screen);

    // The welcome card hangs under the notch row in an outline this wide (or as
    // wide as the row), as tall as the card; a card that gives no height of its
    // own is welcomeCardDefaultHeight tall.
    static constexpr double welcomeCardWidth = 468;
    static constexpr double welcomeCardDefaultHeight = 190;
    // The outline around a welcome card `cardHeight` tall: no wings, the card's strip.
    static ShapeState welcomeShape(double cardHeight) { return {0, 0, welcomeCardWidth, cardHeight}; }
    // The card's frame in the window: centred under the notch row, as wide as
    // welcomeShape's strip is drawn, pixel aligned.
    Rect welcomeCardFrame(double cardHeight) const;

    // The closed outline of `state` in this layout's window.
    Path path(const ShapeState& state, const ShapeStyle& style) const;

    // Whether the outline may spring to this layout's shape after `previous`:
    // only when there was one with the same anchor, bounds and peek state, and
    // a shape has been shown before. A new screen, row height or strip width
    // snaps; new wings spring.
    bool springsFrom(const std::optional<NotchLayout>& previous, bool hasShownShape) const;

    // The info line of the `window` log after a relayout that placed the window:
    // "Notch hardware {{650, 950}, {212, 32}} on eDP-1; row 32.000000 pt;
    // placement band, reach 150.000000/150.000000, full screen false".
    static std::string logLine(const NotchPlacement& placed, std::string_view screenName,
                               const Options& options);
    // The info line of the `window` log when the window is hidden: "Hidden: no screens".
    static std::string hiddenLogLine(HideReason reason);
};

// A relayout that shows the window: its layout and what goes with it.
struct NotchPlacement {
    NotchLayout layout;
    Notch notch;          // the screen's notch, screen space
    double rowHeight = 0; // the notch row's height, layout.anchor.height()
    ShapeStyle style;     // the given style with the options' strip width
    Rect cover;           // over the notch: its extent, the row's height; window coordinates

    bool operator==(const NotchPlacement&) const = default;
};

} // namespace corvane
