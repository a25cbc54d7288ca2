#pragma once

namespace corvane {

// A font for text drawn into layers: a size in points and a weight. Every text
// is set in DejaVu Sans, whose digits all have the same width, so changing
// numbers never shift the text after them; the "monospaced-digit" and plain
// system fonts of other platforms are therefore the same face here. Weights the
// face lacks fall back to the nearest one it has.
struct TextFont {
    enum class Weight { regular, medium, semibold, bold, heavy };

    double size = 12;
    Weight weight = Weight::medium;

    bool operator==(const TextFont&) const = default;

    // The font used wherever none is given: 12 pt, medium.
    static constexpr TextFont standard() { return {12, Weight::medium}; }
};

} // namespace corvane
