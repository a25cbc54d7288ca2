#pragma once

#include "platform/layers/Geometry.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace corvane {

// Whether an application shows full screen on a screen, judged from a plain list
// of the desktop's windows. Pure functions of their arguments, any thread.
//
// Window bounds and the screen rectangle are in window-list coordinates: points,
// origin at the top left of the primary screen, y growing downwards, so a
// rectangle's minY is its top edge. A screen given in any other coordinates
// gives meaningless answers.
class FullScreenDetector {
public:
    FullScreenDetector() = delete;

    struct Window {
        int64_t layer = 0; // 0 is the normal application layer
        Rect bounds;
        std::string owner; // the owning application's name; "" when unknown

        bool operator==(const Window&) const = default;
    };

    // A candidate's left edge and width, and the reach to the screen's bottom,
    // match within this (strictly less than it for the edges).
    static constexpr double edgeTolerance = 1;
    // How far below the top row a covering window may start, and how far below
    // it a window must reach to count at all.
    static constexpr double rowSlack = 2;
    // The layer and owner of the system's full-screen backdrop window.
    static constexpr int64_t backdropLayer = -2147483622;
    static constexpr std::string_view backdropOwner = "WindowManager";

    // True when the normal-layer windows of one owner span the screen's width and
    // cover it without gaps (a gap up to edgeTolerance is bridged) from at most
    // rowSlack below the top row (`rowHeight` tall) down to within edgeTolerance
    // of the screen's bottom. Coverage is judged per owner: windows of different
    // applications never add up.
    static bool hasFullScreenWindow(const std::vector<Window>& windows, const Rect& screen, double rowHeight);

    // True when the list holds the backdrop window (backdropOwner on
    // backdropLayer) whose width, height and left edge match the screen's within
    // edgeTolerance; its vertical position is not compared.
    static bool hasBackdrop(const std::vector<Window>& windows, const Rect& screen);
};

} // namespace corvane
