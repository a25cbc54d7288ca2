/*
 * Folds the watchers' reports into a set of pause reasons and a low-power flag. start() gives each
 * watcher three callbacks; each report is compared with the stored state and dropped when it
 * repeats it. The state is updated before onChange runs, so the owner can read the new values
 * inside the call. A report that arrives while onChange is empty still changes the state, but
 * tells nobody.
 */
#include "app/feed/LifecycleMonitor.h"

#include "engine/base/Log.h"

namespace corvane {

LifecycleMonitor::LifecycleMonitor(std::vector<std::unique_ptr<LifecycleWatcher>> watchers, bool isLowPower)
    : m_isLowPower(isLowPower)
    , m_watchers(std::move(watchers)) {}

LifecycleMonitor::~LifecycleMonitor() {
    m_watchers.clear();
}

void LifecycleMonitor::start() {
    if (m_isStarted)
        return;
    // Set before the loop, so a start() called from onChange while watchers are starting returns
    // at once.
    m_isStarted = true;
    for (const auto& watcher : m_watchers) {
        if (!watcher)
            continue;
        // The callbacks hold a plain this, which stays valid because the monitor owns the watchers
        // and cannot be copied.
        watcher->start(LifecycleWatcher::Reports{
            .event = [this](LifecycleEvent event) { handle(event); },
            .lowPower = [this](bool isLowPower) { lowPowerChanged(isLowPower); },
            .pathSatisfied = [this](bool isSatisfied) { pathChanged(isSatisfied); },
        });
    }
}

void LifecycleMonitor::handle(LifecycleEvent event) {
    switch (event) {
    // Each pair of events sets and clears its own bit, so causes may overlap: asleep (1) with
    // displayOff (4) is 5, and didWake leaves 4.
    case LifecycleEvent::willSleep:
        return setReasons(m_reasons.inserting(PauseReasons::asleep));
    case LifecycleEvent::didWake:
        return setReasons(m_reasons.removing(PauseReasons::asleep));
    case LifecycleEvent::screensDidSleep:
        return setReasons(m_reasons.inserting(PauseReasons::displayOff));
    case LifecycleEvent::screensDidWake:
        return setReasons(m_reasons.removing(PauseReasons::displayOff));
    case LifecycleEvent::sessionDidResignActive:
        return setReasons(m_reasons.inserting(PauseReasons::switchedOut));
    case LifecycleEvent::sessionDidBecomeActive:
        return setReasons(m_reasons.removing(PauseReasons::switchedOut));
    case LifecycleEvent::screenIsLocked:
        return setReasons(m_reasons.inserting(PauseReasons::screenLocked));
    case LifecycleEvent::screenIsUnlocked:
        return setReasons(m_reasons.removing(PauseReasons::screenLocked));
    }
}

void LifecycleMonitor::lowPowerChanged(bool isLowPower) {
    if (isLowPower == m_isLowPower)
        return;
    m_isLowPower = isLowPower;
    Log::feed().info(std::string("Low Power Mode ") + (isLowPower ? "on" : "off"));
    changed();
}

void LifecycleMonitor::pathChanged(bool isSatisfied) {
    if (isSatisfied == m_isPathSatisfied)
        return;
    m_isPathSatisfied = isSatisfied;
    setReasons(m_reasons.setting(PauseReasons::offline, !m_isPathSatisfied));
}

void LifecycleMonitor::setReasons(PauseReasons reasons) {
    if (reasons == m_reasons)
        return;
    m_reasons = reasons;
    changed();
}

void LifecycleMonitor::changed() const {
    if (onChange)
        onChange();
}

} // namespace corvane
