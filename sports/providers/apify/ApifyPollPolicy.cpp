/*
 * Sets the polling policy field by field inside a lambda, so the finished object can be kept as a
 * shared const static.
 */
#include "sports/providers/apify/ApifyPollPolicy.h"

#include "sports/items/SportsIdentifiers.h"

namespace corvane {

const PollPolicy& apifyPollPolicy() {
    static const PollPolicy policy = [] {
        // The 120 s floor equals ApifyProvider::minimumGap, so a poll 120 s after a download began
        // finds that snapshot expired.
        PollPolicy p({
            {sourceState::sportLive, CadenceRule::atLeast(120)},
            {sourceState::sportBreak, CadenceRule::atLeast(120)},
            {sourceState::sportFinished, CadenceRule::once()},
        });
        p.startingSoonWindow = 1800;
        p.startingSoon = 300;
        p.scheduledLater = 3600;
        p.idle = 3600;
        p.reference = 21600;
        p.confirmDelay = 120;
        p.latency = 240;
        return p;
    }();
    return policy;
}

} // namespace corvane
