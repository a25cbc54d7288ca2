/*
 * Sums up the sources' states: one success is enough to count as loaded, and the first error in
 * the order of sources is the one given.
 */
#include "app/feed/ComposedFeed.h"

#include <algorithm>

namespace corvane {

bool ComposedFeed::hasLoaded() const {
    return std::ranges::any_of(sources,
                               [](const auto& entry) { return entry.second.lastSuccess.has_value(); });
}

std::optional<std::string> ComposedFeed::firstError() const {
    for (const auto& [source, status] : sources)
        if (status.lastError)
            return status.lastError;
    return std::nullopt;
}

} // namespace corvane
