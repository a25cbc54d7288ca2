/*
 * Turns pointer samples into delayed phase changes in two steps: a lookup of the phase the pointer
 * asks for, then an update that arms, keeps, drops or commits the pending change. Nothing here
 * fires by itself, so a change takes a second update at or after its deadline.
 */
#include "app/window/HoverMachine.h"

namespace corvane {

namespace {

using Phase = HoverMachine::Phase;

// The phase the pointer asks for, or none when it asks to stay.
std::optional<Phase> targetOf(const HoverMachine& machine, bool inZone, bool onStrip) {
    switch (machine.phase) {
    case Phase::resting:
        return inZone ? std::optional(Phase::peeking) : std::nullopt;
    case Phase::peeking:
        if (onStrip)
            return machine.expandsOnHover ? std::optional(Phase::expanded) : std::nullopt;
        if (inZone || machine.restsInStrip)
            return std::nullopt;
        return Phase::resting;
    case Phase::expanded:
        return inZone ? std::nullopt : std::optional(machine.restPhase());
    }
    return std::nullopt;
}

} // namespace

bool HoverMachine::update(bool pointerInZone, bool pointerOnStrip, double now) {
    const std::optional<Phase> target = targetOf(*this, pointerInZone, pointerOnStrip);
    if (!target) {
        pending.reset();
        return false;
    }
    if (pending && pending->target == *target) {
        if (pending->deadline > now)
            return false;
        phase = *target;
        pending.reset();
        return true;
    }
    // With the default enterDelay, peeking asked for at 10.00 is due at 10.08, and an update at
    // 10.05 changes nothing.
    double delay = leaveDelay;
    if (*target == Phase::expanded)
        delay = expandDelay;
    else if (*target == Phase::peeking && phase == Phase::resting)
        delay = enterDelay;
    pending = Pending{*target, now + delay};
    return false;
}

} // namespace corvane
