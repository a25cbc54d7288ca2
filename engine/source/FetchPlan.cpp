/*
 * Converts between a set of kinds and a plan's three flags; neither direction loses anything, so
 * covering(plan.kinds()) equals plan.
 */
#include "engine/source/FetchPlan.h"

namespace corvane {

FetchPlan FetchPlan::covering(const std::set<FetchKind>& kinds) {
    // Designated initialisers must keep the order in which FetchPlan declares its fields.
    return FetchPlan{
        .live = kinds.contains(FetchKind::live),
        .upcoming = kinds.contains(FetchKind::upcoming),
        .reference = kinds.contains(FetchKind::reference),
    };
}

std::set<FetchKind> FetchPlan::kinds() const {
    std::set<FetchKind> out;
    if (live)
        out.insert(FetchKind::live);
    if (upcoming)
        out.insert(FetchKind::upcoming);
    if (reference)
        out.insert(FetchKind::reference);
    return out;
}

} // namespace corvane
