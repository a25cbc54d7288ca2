/*
 * Builds the stock policies and picks an item's cadence rule, looking at its state before its
 * activity.
 */
#include "engine/source/PollPolicy.h"

namespace corvane {

const PollPolicy& PollPolicy::standard() {
    static const PollPolicy policy;
    return policy;
}

PollPolicy PollPolicy::constant(double seconds) {
    PollPolicy policy;
    // rule() does not read constantInterval, so code that schedules by this policy has to check
    // the field itself.
    policy.constantInterval = seconds;
    return policy;
}

CadenceRule PollPolicy::rule(const SourceState& state, const Activity& activity) const {
    if (auto it = rules.find(state); it != rules.end())
        return it->second;
    if (activity.is<Activity::Interrupted>())
        return CadenceRule::atLeast(interruptedInterval);
    if (activity.is<Activity::Scheduled>())
        return CadenceRule::fixed(scheduledLater);
    if (activity.is<Activity::Finished>())
        return CadenceRule::once();
    if (activity.is<Activity::Live>())
        return CadenceRule::mode();
    // An activity that matched no test above gets the reference interval, 21600 by default.
    return CadenceRule::fixed(reference);
}

} // namespace corvane
