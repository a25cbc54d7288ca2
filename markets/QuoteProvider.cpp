/*
 * Builds the one polling policy that price providers use unless they override pollPolicy(), with
 * its intervals in seconds.
 */
#include "markets/QuoteProvider.h"

#include "markets/MarketVocabulary.h"

namespace corvane {

const PollPolicy& marketsPollPolicy() {
    // Built on the first call and shared afterwards; C++ makes this initialisation thread-safe.
    static const PollPolicy policy = [] {
        PollPolicy p({
            {sourceState::marketOpen, CadenceRule::mode()},
            {sourceState::marketPreOpen, CadenceRule::fixed(300)},
            {sourceState::marketClosed, CadenceRule::fixed(3600)},
        });
        p.startingSoonWindow = 1800;
        p.startingSoon = 300;
        p.scheduledLater = 3600;
        p.idle = 3600;
        p.reference = 21600;
        p.confirmDelay = 60;
        p.latency = 0;
        return p;
    }();
    return policy;
}

} // namespace corvane
