/*
 * Maps an item's activity to a fetch kind, then fits that to the kinds a fetch covered.
 */
#include "engine/source/FetchKind.h"

namespace corvane {

FetchKind fetchKindFor(const Activity& activity) {
    if (activity.is<Activity::Scheduled>())
        return FetchKind::upcoming;
    if (activity.is<Activity::Reference>())
        return FetchKind::reference;
    return FetchKind::live;
}

FetchKind fetchKindFiling(const Activity& activity, const std::set<FetchKind>& kinds) {
    const FetchKind natural = fetchKindFor(activity);
    if (kinds.empty() || kinds.contains(natural))
        return natural;
    // A scheduled item from a fetch of live and reference goes under live, which comes first.
    for (FetchKind kind : allFetchKinds)
        if (kinds.contains(kind))
            return kind;
    return natural;
}

} // namespace corvane
