/*
 * Judges a snapshot's age and words feed problems for display, with age first because an old
 * snapshot outweighs its per-feed details.
 */
#include "sports/providers/apify/ScoresFeedStatus.h"

#include "engine/scheduling/Staleness.h"

namespace corvane {

namespace {

constexpr const char* separator = " \u00B7 ";

} // namespace

bool ScoresFeedStatus::isStale(Instant now) const {
    // The comparison is strict: 900 seconds is still current, 901 is stale, and a generatedAt
    // later than now gives a negative age, which is not stale.
    return now.since(generatedAt) > staleAfter;
}

std::vector<std::string> ScoresFeedStatus::lines(Instant now) const {
    if (isStale(now))
        return {std::string("Scores feed has stopped") + separator + "last written " +
                Staleness::ageDescription(now.since(generatedAt))};
    std::vector<std::string> out;
    for (const auto& source : sources) {
        if (!source.isFailing())
            continue;
        std::string line = source.name + " not updating";
        // A feed that reports an error can still have an earlier success to date.
        if (source.lastSuccess)
            line += std::string(separator) + "last read " +
                    Staleness::ageDescription(now.since(*source.lastSuccess));
        out.push_back(std::move(line));
    }
    return out;
}

} // namespace corvane
