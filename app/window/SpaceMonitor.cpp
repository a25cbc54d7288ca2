/*
 * Turns desktop events into delayed evaluations that each read the window list afresh and may flip
 * one stored verdict. start() subscribes and evaluates once directly; from then on handle() picks
 * the delays for an event, evaluateSoon() sets the timers and evaluate() does the reading. Timers
 * of successive events may overlap, and an evaluation that finds the same verdict again stays
 * silent.
 */
#include "app/window/SpaceMonitor.h"

#include "app/window/DesktopCoordinates.h"
#include "app/window/FullScreenDetector.h"
#include "engine/base/Log.h"
#include "engine/base/Numbers.h"

#include <string>
#include <utility>
#include <vector>

namespace corvane {

namespace {

std::string_view flag(bool value) {
    return value ? "true" : "false";
}

} // namespace

SpaceMonitor::SpaceMonitor(std::unique_ptr<DesktopWindows> desktop, TimerService& timers)
    : m_desktop(std::move(desktop))
    , m_timers(timers) {}

void SpaceMonitor::start() {
    if (m_started)
        return;
    m_started = true;
    // Holds a weak pointer instead of `this`: m_self goes with the monitor, so an event that comes
    // later fails the lock and is dropped.
    m_desktop->watch([weak = std::weak_ptr<SpaceMonitor*>(m_self)](DesktopWindows::Event event) {
        if (auto self = weak.lock())
            (*self)->handle(event);
    });
    evaluate();
}

void SpaceMonitor::handle(DesktopWindows::Event event) {
    switch (event) {
    case DesktopWindows::Event::spaceChanged:
        evaluateSoon(spaceChangeDelays);
        break;
    case DesktopWindows::Event::applicationActivated:
        evaluateSoon(activationDelays);
        break;
    case DesktopWindows::Event::presentationChanged:
        evaluateSoon(presentationChangeDelays);
        break;
    }
}

void SpaceMonitor::evaluateSoon(std::span<const double> delays) {
    for (const double delay : delays) {
        // Taken before the timer exists, so that the handler can find its own entry in the map.
        const uint64_t id = m_nextEvaluation++;
        m_scheduled.emplace(id, m_timers.oneShot(delay, evaluationLeeway, [this, id] {
            // A timer may be destroyed from inside its own handler.
            m_scheduled.erase(id);
            evaluate();
        }));
    }
}

void SpaceMonitor::evaluate() {
    if (!target)
        return;
    const std::optional<Target> current = target();
    if (!current)
        return;

    // Without a primary height the target's top edge stands in, which is exact when the target is
    // the primary screen, whose bottom lies at 0.
    const double primaryHeight = m_desktop->primaryScreenHeight().value_or(current->screen.maxY());
    const Rect screen = DesktopCoordinates::windowListFromScreenSpace(current->screen, primaryHeight);
    const std::vector<FullScreenDetector::Window> windows = m_desktop->onScreenWindows();
    const uint64_t options = m_desktop->presentationOptions(screen);

    const bool covering = FullScreenDetector::hasFullScreenWindow(windows, screen, current->rowHeight);
    std::optional<bool> backdrop;
    bool verdict = covering;
    // The system's flag settles a covering window by itself; only without it does the backdrop
    // decide.
    if (covering && (options & DesktopWindows::fullScreenPresentation) == 0) {
        backdrop = FullScreenDetector::hasBackdrop(windows, screen);
        verdict = *backdrop;
    }

    if (Log::isDebugEnabled()) {
        // Looked up for the log line alone; the verdict is already fixed.
        if (!backdrop)
            backdrop = FullScreenDetector::hasBackdrop(windows, screen);
        std::string line = "Full screen ";
        line += flag(verdict);
        line += ": window ";
        line += flag(covering);
        line += ", backdrop ";
        line += flag(*backdrop);
        line += ", system options ";
        line += formatInteger(static_cast<int64_t>(options));
        line += ", ";
        line += formatInteger(static_cast<int64_t>(windows.size()));
        line += " windows";
        Log::window().debug(line);
    }

    if (verdict == m_isFullScreen)
        return;
    // Stored before the call, so that a handler asking isFullScreen() gets the new verdict.
    m_isFullScreen = verdict;
    if (onChange)
        onChange();
}

} // namespace corvane
