#pragma once

#include "app/window/ShapeState.h"

#include <vector>

namespace corvane {

// The outline's spring from one shape to another, started at `start` seconds
// on the media clock. The motion is sampled once into `frameCount()` states
// that the view plays as discrete keyframes over `duration()`; the shape on
// screen at any moment is recomputed from the spring instead of being tracked.
// A plain value; pure functions, any thread.
struct ShapeMorph {
    ShapeState from;
    ShapeState to;
    double start = 0;

    bool operator==(const ShapeMorph&) const = default;

    // The spring: seconds of one undamped swing, and its damping fraction.
    static constexpr double response = 0.35;
    static constexpr double dampingFraction = 0.82;
    // How densely the motion is sampled.
    static constexpr double framesPerSecond = 120;

    // How long the morph plays: until the spring's swing has died down to a
    // thousandth (0.46925754806304826 s).
    static double duration();
    // The spring's progress at each frame: 58 values from 0 to exactly 1.
    static std::vector<double> samples();

    // The outline at each frame, from `from` (the first) to `to` (the last),
    // every field clamped at 0 where the spring overshoots.
    std::vector<ShapeState> frames() const;
    // The outline on screen at `now` (media-clock seconds): `from` until the
    // start, the spring's blend while it runs, `to` from `start + duration()`.
    ShapeState shapeAt(double now) const;
};

} // namespace corvane
