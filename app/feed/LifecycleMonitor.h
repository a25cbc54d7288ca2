#pragma once

#include "app/feed/PauseReasons.h"
#include "engine/system/LifecycleWatcher.h"

#include <functional>
#include <memory>
#include <vector>

namespace corvane {

// Keeps the pause reasons that come from the machine itself (asleep, screen
// locked, display off, switched out, offline) and whether the system saves power.
// The system's services are read by watchers (LifecycleWatcher; platform/dbus
// adapts logind, the screen saver, the power profiles and the network); they
// report what happened and this machine decides what changed. A watcher whose
// bus or service is missing reports nothing: that state never happens.
//
// Main thread only: the watchers report there. Every report that changes
// `reasons` or `isLowPower` calls `onChange` once; a report that repeats the
// current state calls nothing. There is no stop: watching lasts as long as the
// monitor, which destroys its watchers first.
class LifecycleMonitor {
public:
    // No reasons, online, `isLowPower` as given; nothing is watched until start().
    explicit LifecycleMonitor(std::vector<std::unique_ptr<LifecycleWatcher>> watchers,
                              bool isLowPower = false);
    LifecycleMonitor(const LifecycleMonitor&) = delete;
    LifecycleMonitor& operator=(const LifecycleMonitor&) = delete;
    ~LifecycleMonitor();

    // Called after every change of reasons() or isLowPower().
    std::function<void()> onChange;

    // The reasons that hold now; never `hidden` (the window adds that).
    PauseReasons reasons() const { return m_reasons; }
    bool isLowPower() const { return m_isLowPower; }

    // Starts every watcher; a second call does nothing.
    void start();

private:
    void handle(LifecycleEvent event);
    void lowPowerChanged(bool isLowPower);
    void pathChanged(bool isSatisfied);
    void setReasons(PauseReasons reasons);
    void changed() const;

    PauseReasons m_reasons;
    bool m_isLowPower;
    bool m_isPathSatisfied = true;
    bool m_isStarted = false;
    // Last, so the watchers go first and cannot report into a monitor being torn down.
    std::vector<std::unique_ptr<LifecycleWatcher>> m_watchers;
};

} // namespace corvane
