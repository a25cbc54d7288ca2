#pragma once

#include "engine/items/ItemText.h"

#include <functional>
#include <vector>

namespace corvane {

// Joins as many leading detail groups of an item as fit a width into one line,
// with a secondary "   ·   " between neighbouring groups. Groups are dropped
// from the end only: never cut in part, never skipped for a shorter later one.
// Pure; any thread.
class DetailFitter {
public:
    // Measures a line in points.
    using Measure = std::function<double(const TextLine&)>;

    // The text between two groups: three spaces, a middle dot, three spaces.
    static constexpr const char* separator = "   \u00b7   ";

    // The joined line of the most leading groups whose measure is at most
    // `available`, or an empty line when not even the first group fits, when
    // `available` is not positive or when there are no groups. With
    // `nearestLast` the chosen groups are joined in reverse order, so the first
    // group ends up next to an item standing right of the line.
    static TextLine fit(const std::vector<TextLine>& groups, double available, bool nearestLast,
                        const Measure& measure);
};

} // namespace corvane
