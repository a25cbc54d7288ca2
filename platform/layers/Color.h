#pragma once

#include <algorithm>

namespace corvane {

// An sRGB colour, components from 0 to 1, alpha not premultiplied.
struct Color {
    double red = 0;
    double green = 0;
    double blue = 0;
    double alpha = 1;

    bool operator==(const Color&) const = default;

    Color withAlpha(double newAlpha) const { return {red, green, blue, newAlpha}; }
    // Each component clamped into 0...1.
    Color clamped() const {
        auto c = [](double v) {
            return std::clamp(v, 0.0, 1.0);
        };
        return {c(red), c(green), c(blue), c(alpha)};
    }

    static constexpr Color black() { return {0, 0, 0, 1}; }
    static constexpr Color white(double alpha = 1) { return {1, 1, 1, alpha}; }
    static constexpr Color clear() { return {0, 0, 0, 0}; }
};

} // namespace corvane
