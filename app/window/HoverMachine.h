#pragma once

#include <optional>

namespace corvane {

// Which presentation the pointer asks for: at rest, the strip dropped below the
// notch (peeking) or the panel open (expanded), with the change the pointer asks
// for and when it takes effect. Every change waits its delay: it is asked for by
// one update and committed by a later one at or after the deadline, which the
// owner arranges with a timer. A plain value; times are seconds of the media
// clock. Main thread.
struct HoverMachine {
    enum class Phase { resting, peeking, expanded };

    // A change the pointer asks for, due at `deadline`.
    struct Pending {
        Phase target = Phase::resting;
        double deadline = 0;

        bool operator==(const Pending&) const = default;
    };

    // Delay from resting to peeking.
    double enterDelay = 0.08;
    // Delay of every step back.
    double leaveDelay = 0.4;
    // Delay from peeking to expanded while the pointer rests on the strip.
    double expandDelay = 0.3;
    // Whether resting the pointer on the dropped strip opens the panel.
    bool expandsOnHover = true;
    // Whether the rest state is the dropped strip rather than the top row.
    bool restsInStrip = false;
    Phase phase = Phase::resting;
    std::optional<Pending> pending;

    // The phase at rest: peeking when the strip is the rest state, else resting.
    Phase restPhase() const { return restsInStrip ? Phase::peeking : Phase::resting; }

    // Advances the machine for a pointer inside the zone of the current phase
    // (`pointerInZone`) and on the dropped strip (`pointerOnStrip`) at `now`:
    // a pointer that asks for no change drops the pending one; one that asks
    // for the pending target commits it once its deadline has come, without
    // moving the deadline; one that asks for another target makes it pending
    // with its delay. True exactly when `phase` changed.
    bool update(bool pointerInZone, bool pointerOnStrip, double now);

    bool operator==(const HoverMachine&) const = default;
};

} // namespace corvane
