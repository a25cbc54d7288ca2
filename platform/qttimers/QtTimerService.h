#pragma once

#include "engine/async/TimerService.h"

namespace corvane {

// Main-thread timers on Qt's event loop. A timer whose leeway is at least a
// twentieth of its wait is a coarse timer (Qt may move it by up to 5 % to group
// wake-ups); others are precise. Waits are rounded up to whole milliseconds.
// Needs a QCoreApplication; main thread only.
class QtTimerService final : public TimerService {
public:
    TimerPtr oneShot(double delay, double leeway, std::function<void()> handler) override;
    TimerPtr repeating(double interval, double leeway, std::function<void()> handler) override;
};

} // namespace corvane
