#pragma once

#include <cstddef>
#include <optional>
#include <vector>

namespace corvane {

// Wraps items into lines, right to left flush: the quick-pick buttons of the
// Following tab. Items keep their order and their measured size; a line takes
// items while they fit the width, the first item of a line always (a wider one
// stands alone at its full size). `spacing` is the gap between neighbours of a
// line and between lines. Coordinates are y-down: a line's top-left is its
// origin and the next line comes below it.
//
// Pure: nothing is cached between passes; any thread.
class FlowLayout {
public:
    struct Size {
        double width = 0;
        double height = 0;

        bool operator==(const Size&) const = default;
    };
    // One item of a line: its index among the items and its measured size.
    struct Item {
        size_t index = 0;
        Size size;

        bool operator==(const Item&) const = default;
    };
    using Line = std::vector<Item>;
    // Where an item goes: its top-left corner and the size it is given.
    struct Placement {
        size_t index = 0;
        double x = 0;
        double y = 0;
        Size size;

        bool operator==(const Placement&) const = default;
    };
    struct Bounds {
        double x = 0;
        double y = 0;
        double width = 0;
        double height = 0;
    };

    // The gap of the Following tab's quick picks.
    static constexpr double quickPickSpacing = 6;

    double spacing = quickPickSpacing;

    // The items broken into lines for `width` (infinity: one line). One empty
    // line when there are no items, and no empty line otherwise.
    std::vector<Line> lines(const std::vector<Size>& sizes, double width) const;
    // The items' widths plus the gaps between them.
    double width(const Line& line) const;
    // The tallest item's height; 0 for an empty line.
    static double height(const Line& line);

    // The size the items take for a proposed width: the lines' heights and the
    // gaps between them high; as wide as proposed, or without a proposal as the
    // widest line.
    Size sizeThatFits(const std::vector<Size>& sizes, std::optional<double> proposedWidth) const;

    // Each item's place in `bounds`, in item order: lines from the top down,
    // each flush with the right edge, its items sharing the line's top edge.
    std::vector<Placement> place(const std::vector<Size>& sizes, const Bounds& bounds) const;
};

} // namespace corvane
