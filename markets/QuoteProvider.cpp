#include "markets/QuoteProvider.h"

#include "markets/MarketVocabulary.h"

namespace corvane {

const PollPolicy& PollPolicies::markets() {
    static const PollPolicy policy = [] {
        PollPolicy p({
            {SourceStates::marketOpen, CadenceRule::mode()},
            {SourceStates::marketPreOpen, CadenceRule::fixed(300)},
            {SourceStates::marketClosed, CadenceRule::fixed(3600)},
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
