#include "app/feed/LifecycleMonitor.h"

#include "engine/base/Log.h"

namespace corvane {

LifecycleMonitor::LifecycleMonitor(std::vector<std::unique_ptr<Watcher>> watchers, bool isLowPower)
    : m_isLowPower(isLowPower)
    , m_watchers(std::move(watchers)) {}

LifecycleMonitor::~LifecycleMonitor() {
    m_watchers.clear();
}

void LifecycleMonitor::start() {
    if (m_isStarted)
        return;
    m_isStarted = true;
    for (const auto& watcher : m_watchers) {
        if (!watcher)
            continue;
        watcher->start(Watcher::Reports{
            .event = [this](Event event) { handle(event); },
            .lowPower = [this](bool isLowPower) { lowPowerChanged(isLowPower); },
            .pathSatisfied = [this](bool isSatisfied) { pathChanged(isSatisfied); },
        });
    }
}

void LifecycleMonitor::handle(Event event) {
    switch (event) {
    case Event::willSleep:
        return setReasons(m_reasons.inserting(PauseReasons::asleep));
    case Event::didWake:
        return setReasons(m_reasons.removing(PauseReasons::asleep));
    case Event::screensDidSleep:
        return setReasons(m_reasons.inserting(PauseReasons::displayOff));
    case Event::screensDidWake:
        return setReasons(m_reasons.removing(PauseReasons::displayOff));
    case Event::sessionDidResignActive:
        return setReasons(m_reasons.inserting(PauseReasons::switchedOut));
    case Event::sessionDidBecomeActive:
        return setReasons(m_reasons.removing(PauseReasons::switchedOut));
    case Event::screenIsLocked:
        return setReasons(m_reasons.inserting(PauseReasons::screenLocked));
    case Event::screenIsUnlocked:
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
