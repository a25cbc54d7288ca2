#include "sports/providers/SportsPollPolicy.h"

#include "sports/items/SportsIdentifiers.h"

namespace corvane {

namespace {

// A break (tea, rain, a change of ends) changes little; polling it at the live
// pace would only spend the quota.
constexpr double breakInterval = 120;
constexpr double startingSoonWindow = 1800;
constexpr double startingSoon = 300;
constexpr double scheduledLater = 3600;
constexpr double idle = 3600;
constexpr double reference = 21600;
constexpr double confirmDelay = 60;
constexpr double latency = 0;

PollPolicy makeSportsPolicy() {
    PollPolicy policy({
        {sourceState::sportLive, CadenceRule::mode()},
        {sourceState::sportBreak, CadenceRule::atLeast(breakInterval)},
        {sourceState::sportFinished, CadenceRule::once()},
    });
    policy.startingSoonWindow = startingSoonWindow;
    policy.startingSoon = startingSoon;
    policy.scheduledLater = scheduledLater;
    policy.idle = idle;
    policy.reference = reference;
    policy.confirmDelay = confirmDelay;
    policy.latency = latency;
    policy.constantInterval = std::nullopt;
    return policy;
}

} // namespace

const PollPolicy& sportsPollPolicy() {
    static const PollPolicy policy = makeSportsPolicy();
    return policy;
}

} // namespace corvane
