/*
 * Judges full screen from window geometry in two independent ways: by one owner's windows covering
 * the screen below the top row, or by the system's backdrop window. The coverage test filters
 * candidates, groups them by owner, and sweeps each group from top to bottom.
 */
#include "app/window/FullScreenDetector.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace corvane {

namespace {

bool within(double a, double b, double tolerance) {
    return std::abs(a - b) < tolerance;
}

} // namespace

bool FullScreenDetector::hasFullScreenWindow(const std::vector<Window>& windows, const Rect& screen,
                                             double rowHeight) {
    const double top = screen.minY() + rowHeight;

    // Keys view the owner strings inside `windows`, which outlives the map. A group is created
    // only by adding a rectangle, so front() below is valid.
    std::map<std::string_view, std::vector<Rect>> groups;
    for (const Window& window : windows) {
        const Rect& bounds = window.bounds;
        if (window.layer == 0 && within(bounds.minX(), screen.minX(), edgeTolerance) &&
            within(bounds.width(), screen.width(), edgeTolerance) && bounds.maxY() > top + rowSlack &&
            bounds.minY() < screen.maxY())
            groups[window.owner].push_back(bounds);
    }

    for (auto& [owner, rects] : groups) {
        std::stable_sort(rects.begin(), rects.end(),
                         [](const Rect& a, const Rect& b) { return a.minY() < b.minY(); });
        if (rects.front().minY() > top + rowSlack)
            continue;
        // Sorted tops let one pass extend the covered depth. With reach 100, a window starting at
        // 100.5 joins and may extend it; one starting at 102 leaves a gap, and later windows start
        // no higher, so the reach stays at 100.
        double reach = rects.front().maxY();
        for (const Rect& rect : rects)
            if (rect.minY() <= reach + edgeTolerance)
                reach = std::max(reach, rect.maxY());
        if (reach >= screen.maxY() - edgeTolerance)
            return true;
    }
    return false;
}

bool FullScreenDetector::hasBackdrop(const std::vector<Window>& windows, const Rect& screen) {
    return std::any_of(windows.begin(), windows.end(), [&](const Window& window) {
        return window.owner == backdropOwner && window.layer == backdropLayer &&
               within(window.bounds.width(), screen.width(), edgeTolerance) &&
               within(window.bounds.height(), screen.height(), edgeTolerance) &&
               within(window.bounds.minX(), screen.minX(), edgeTolerance);
    });
}

} // namespace corvane
