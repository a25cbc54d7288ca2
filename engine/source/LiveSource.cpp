/*
 * Supplies the default kinds and cost of a source.
 */
#include "engine/source/LiveSource.h"

#include <algorithm>

namespace corvane {

std::set<FetchKind> LiveSource::kinds() const {
    return {allFetchKinds.begin(), allFetchKinds.end()};
}

int64_t LiveSource::cost(const FetchPlan& plan) const {
    // A virtual call, so overriding kinds() changes the cost too: everything() costs 1 when only
    // live is served.
    const std::set<FetchKind> served = kinds();
    int64_t count = 0;
    for (FetchKind kind : plan.kinds())
        if (served.contains(kind))
            ++count;
    return std::max<int64_t>(count, 1);
}

} // namespace corvane
