#pragma once

#include "app/window/NotchLayout.h"

namespace corvane::windowtest {

// The laptop panel's layout: a 212 pt notch row 32 pt tall, resting wings of
// 150, the strip 380 pt wide, scale 2.
inline NotchLayout laptopLayout() {
    NotchLayout layout;
    layout.frame = Rect(0, 550, 1512, 432);
    layout.anchor = Rect(650, 400, 212, 32);
    layout.bounds = Rect(0, 0, 1512, 432);
    layout.scale = 2;
    layout.resting = {150, 150, 380, 0};
    layout.peek = {0, 0, 380, 22};
    return layout;
}

} // namespace corvane::windowtest
