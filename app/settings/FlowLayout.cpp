/*
 * Breaks measured items greedily into lines, then turns those lines into a total size or into
 * positions. Both sizeThatFits() and place() go through lines(), so measuring and placing agree as
 * long as they are given the same width and spacing.
 */
#include "app/settings/FlowLayout.h"

#include <algorithm>
#include <limits>

namespace corvane {

std::vector<FlowLayout::Line> FlowLayout::lines(const std::vector<Size>& sizes, double width) const {
    // Starts with one open line, so back() is valid below and sizeThatFits() can subtract one from
    // the line count.
    std::vector<Line> lines(1);
    double x = 0;
    for (size_t index = 0; index < sizes.size(); ++index) {
        const Size size = sizes[index];
        double gap = 0;
        // x is the width used so far, so a line's first item skips the wrap test. With spacing 6
        // and width 100, items 40 and 54 wide share a line (6 + 40 + 54 = 100); a 55 would open a
        // new one.
        if (x > 0) {
            gap = spacing;
            // An item that fits exactly stays on the line.
            if (spacing + x + size.width > width) {
                lines.emplace_back();
                x = 0;
                gap = 0;
            }
        }
        lines.back().push_back({index, size});
        x += size.width + gap;
    }
    return lines;
}

double FlowLayout::width(const Line& line) const {
    double total = 0;
    for (const Item& item : line)
        total += item.size.width;
    // max keeps the unsigned subtraction from wrapping round on an empty line, which gets no gaps.
    return total + spacing * static_cast<double>(std::max<size_t>(line.size(), 1) - 1);
}

double FlowLayout::height(const Line& line) {
    double tallest = 0;
    for (const Item& item : line)
        tallest = std::max(tallest, item.size.height);
    return tallest;
}

FlowLayout::Size FlowLayout::sizeThatFits(const std::vector<Size>& sizes,
                                          std::optional<double> proposedWidth) const {
    const std::vector<Line> broken =
        lines(sizes, proposedWidth.value_or(std::numeric_limits<double>::infinity()));
    Size size;
    for (const Line& line : broken) {
        size.height += height(line);
        size.width = std::max(size.width, width(line));
    }
    size.height += spacing * static_cast<double>(broken.size() - 1);
    if (proposedWidth)
        size.width = *proposedWidth;
    return size;
}

std::vector<FlowLayout::Placement> FlowLayout::place(const std::vector<Size>& sizes,
                                                     const Bounds& bounds) const {
    std::vector<Placement> placements;
    placements.reserve(sizes.size());
    double y = bounds.y;
    for (const Line& line : lines(sizes, bounds.width)) {
        double x = bounds.x + bounds.width - width(line);
        for (const Item& item : line) {
            placements.push_back({item.index, x, y, item.size});
            x += item.size.width + spacing;
        }
        y += height(line) + spacing;
    }
    return placements;
}

} // namespace corvane
