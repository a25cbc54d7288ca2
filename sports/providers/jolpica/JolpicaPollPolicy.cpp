/*
 * Copies the shared sports cadence and overrides three intervals: one hour for both scheduled
 * states, six hours for reference data.
 */
#include "sports/providers/jolpica/JolpicaPollPolicy.h"

#include "sports/providers/SportsPollPolicy.h"

namespace corvane {

const PollPolicy& jolpicaPollPolicy() {
    static const PollPolicy policy = [] {
        PollPolicy p = sportsPollPolicy();
        p.startingSoon = 3600;
        p.scheduledLater = 3600;
        p.reference = 21600;
        return p;
    }();
    return policy;
}

} // namespace corvane
