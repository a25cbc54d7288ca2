#pragma once

namespace corvane {

// The outline's variable part, in points: the wings along the top row beside
// the notch and the strip or panel hanging below it. A plain value compared
// field by field.
struct ShapeState {
    double wingLeft = 0;    // the wing left of the notch row; 0 for none
    double wingRight = 0;   // the wing right of the notch row
    double stripWidth = 0;  // never drawn narrower than the notch row
    double stripHeight = 0; // 0 for no strip

    bool operator==(const ShapeState&) const = default;

    // The state a share `progress` of the way from `from` to `to`, field by
    // field. A spring's progress runs past 1, so a field that shrinks to 0 may
    // overshoot below it: every field is clamped at 0.
    static ShapeState blend(const ShapeState& from, const ShapeState& to, double progress);
};

} // namespace corvane
