/*
 * Looks for the longest run of leading groups that fits by trying all of them first and dropping
 * one from the end per round, so each candidate is measured as a whole line, separators included.
 */
#include "app/render/DetailFitter.h"

#include <algorithm>

namespace corvane {

TextLine DetailFitter::fit(const std::vector<TextLine>& groups, double available, bool nearestLast,
                           const Measure& measure) {
    if (!(available > 0) || groups.empty())
        return {};
    for (size_t count = groups.size(); count > 0; --count) {
        std::vector<const TextLine*> chosen;
        for (size_t i = 0; i < count; ++i)
            chosen.push_back(&groups[i]);
        // The order turns only after the choice, so the last groups are still the ones dropped.
        if (nearestLast)
            std::reverse(chosen.begin(), chosen.end());
        TextLine line;
        for (size_t i = 0; i < chosen.size(); ++i) {
            if (i > 0)
                line.emplace_back(separator, TextSegment::Emphasis::secondary);
            line.insert(line.end(), chosen[i]->begin(), chosen[i]->end());
        }
        if (measure(line) <= available)
            return line;
    }
    return {};
}

} // namespace corvane
