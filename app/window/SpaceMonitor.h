#pragma once

#include "app/window/DesktopWindows.h"
#include "engine/async/TimerService.h"
#include "platform/layers/Geometry.h"

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>

namespace corvane {

// Decides whether an application shows full screen on the screen the strip
// uses. After each desktop event that may have brought a full-screen
// application forward (another workspace, another active window, a change of
// the system's full-screen presentation) it reads the desktop's windows a few
// times over the next second, asks FullScreenDetector, keeps the verdict in
// isFullScreen() and calls onChange when the verdict flips.
//
// full screen = a window covers the target screen below its top row (one
// application's windows, stacked without gaps) AND (the system presents an
// application full screen there OR the system's full-screen backdrop is there).
// Each evaluation writes one debug line to Log.window.
//
// Main thread only. There is no stop: the monitor watches until it is
// destroyed, and evaluations scheduled by then never run.
class SpaceMonitor {
public:
    // The screen the strip uses, in screen space (see DesktopCoordinates), and
    // the height of its top row.
    struct Target {
        Rect screen;
        double rowHeight = 0;

        bool operator==(const Target&) const = default;
    };

    // When evaluations follow an event, in seconds after it. Earlier scheduled
    // evaluations are never cancelled: each reads the desktop of its moment.
    static constexpr std::array<double, 3> spaceChangeDelays{0.05, 0.6, 1.2};
    static constexpr std::array<double, 1> activationDelays{0.6};
    static constexpr std::array<double, 3> presentationChangeDelays{0.05, 0.6, 1.2};
    // How late a scheduled evaluation may run.
    static constexpr double evaluationLeeway = 0.02;

    // Registers nothing. `timers` must outlive the monitor.
    SpaceMonitor(std::unique_ptr<DesktopWindows> desktop, TimerService& timers);
    SpaceMonitor(const SpaceMonitor&) = delete;
    SpaceMonitor& operator=(const SpaceMonitor&) = delete;

    // Called after isFullScreen() changed. Set by the owner before start().
    std::function<void()> onChange;
    // The screen to watch, or none when there is no screen to use (then an
    // evaluation changes nothing). Set by the owner before start().
    std::function<std::optional<Target>()> target;

    // The last verdict; false until an evaluation finds otherwise.
    bool isFullScreen() const { return m_isFullScreen; }

    // Starts watching the desktop's events and evaluates at once. A second call
    // does nothing.
    void start();

private:
    void handle(DesktopWindows::Event event);
    void evaluateSoon(std::span<const double> delays);
    void evaluate();

    std::unique_ptr<DesktopWindows> m_desktop;
    TimerService& m_timers;
    bool m_isFullScreen = false;
    bool m_started = false;
    // The scheduled evaluations; each removes itself when it fires.
    std::map<uint64_t, TimerService::TimerPtr> m_scheduled;
    uint64_t m_nextEvaluation = 0;
    // Lets desktop callbacks find out that the monitor is gone.
    std::shared_ptr<SpaceMonitor*> m_self = std::make_shared<SpaceMonitor*>(this);
};

} // namespace corvane
