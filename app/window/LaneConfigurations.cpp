/*
 * Derives the renderer configurations for the strip and the resting row from one layout and one
 * set of options. The lane rectangles and the effective speed are worked out once, and a shared
 * lambda stamps the speed into each configuration, so they differ in rows, mode, pin and
 * alignment. Early returns leave the optionals of the other arrangements empty.
 */
#include "app/window/LaneConfigurations.h"

#include "app/window/NotchLanes.h"

namespace corvane {

LaneConfigurations LaneConfigurations::make(const NotchLayout& layout, const ShapeStyle& style,
                                            const Options& options) {
    using Alignment = PagerRenderer::Alignment;
    using Layout = Configuration::Layout;
    const NotchLanes lanes = NotchLanes::of(layout, style);
    // In low power a set speed of 40 gives 40 * 0.6 = 24 points per second.
    const double speed = options.scrollSpeed * (options.isLowPower ? lowPowerSpeedFactor : 1);
    const auto configuration = [&](Layout rows, TickerMode mode, std::optional<std::string> pinnedID,
                                   Alignment alignment, bool pinnedLane) {
        return Configuration{
            .layout = std::move(rows),
            .mode = mode,
            .speed = speed,
            .pageInterval = options.pageInterval,
            .pinnedID = std::move(pinnedID),
            .scale = layout.scale,
            .alignment = alignment,
            .allowsCompactText = pinnedLane,
            .showsDetail = pinnedLane,
        };
    };

    LaneConfigurations result;
    result.strip =
        configuration(Layout::line(lanes.strip), options.mode, options.resolvedPin, Alignment::centre, false);
    if (options.placement == Placement::belowNotch)
        return result;

    const auto* split = options.arrangement.as<RowPlan::Arrangement::Split>();
    if (!split) {
        // Standing still, one item reads better split over the notch than cut by it.
        const bool line = options.mode == TickerMode::scroll && options.scrollSpeed > 0;
        result.band = configuration(line ? Layout::line(lanes.band) : Layout::wings(lanes.left, lanes.right),
                                    options.mode, options.resolvedPin, Alignment::centre, false);
        return result;
    }
    // The side that holds the pin leaves the set mode for the pinned one. The opposite side, and
    // both sides of a split without a pin, keep the set mode and the alignment passed in.
    const auto lane = [&](const Rect& rect, PinSide side, Alignment towardsNotch) {
        if (split->pinned && split->side == side)
            return configuration(Layout::line(rect), TickerMode::pinned, split->pinned, Alignment::centre,
                                 true);
        return configuration(Layout::line(rect), options.mode, options.resolvedPin, towardsNotch, false);
    };
    result.left = lane(lanes.left, PinSide::left, Alignment::trailing);
    result.right = lane(lanes.right, PinSide::right, Alignment::leading);
    return result;
}

} // namespace corvane
