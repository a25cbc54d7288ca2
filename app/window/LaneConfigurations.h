#pragma once

#include "app/render/TickerRenderer.h"
#include "app/ticker/Placement.h"
#include "app/ticker/RowPlan.h"
#include "app/ticker/TickerMode.h"
#include "app/window/NotchLayout.h"
#include "app/window/ShapeStyle.h"

#include <optional>
#include <string>

namespace corvane {

// How each of the window's four ticker renderers is configured: the strip below
// the notch always; at rest in the band placement, either the band (one row
// across the notch) or the left and right lanes, by the lane plan's
// arrangement. A renderer given no configuration keeps the one it has (it is
// not shown in that arrangement or placement). Pure; any thread.
//
// The band is one marquee line while it scrolls at a speed above 0, else the
// wings pair splitting one item over both sides of the notch. Unpinned lanes of
// a split row align their text towards the notch; the pinned lane holds its
// item still, centred, with compact text and details allowed.
struct LaneConfigurations {
    using Configuration = TickerRenderer::Configuration;

    // What the configurations are made from besides the layout.
    struct Options {
        Placement placement = Placement::band;
        TickerMode mode = TickerMode::scroll;
        // The settings' marquee speed (points per second).
        double scrollSpeed = 40;
        double pageInterval = 6;
        // The system saves power: every renderer runs slower.
        bool isLowPower = false;
        // The pinned setting resolved in the current items (RowPlan::resolve).
        std::optional<std::string> resolvedPin = std::nullopt;
        RowPlan::Arrangement arrangement = RowPlan::Arrangement::single();
    };

    // The share of the set speed the renderers keep while the system saves power.
    static constexpr double lowPowerSpeedFactor = 0.6;

    Configuration strip;
    std::optional<Configuration> band;
    std::optional<Configuration> left;
    std::optional<Configuration> right;

    bool operator==(const LaneConfigurations&) const = default;

    static LaneConfigurations make(const NotchLayout& layout, const ShapeStyle& style,
                                   const Options& options);
};

} // namespace corvane
