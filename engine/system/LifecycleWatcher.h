#pragma once

#include <functional>

namespace corvane {

// What a watcher of the machine's state saw happen.
enum class LifecycleEvent {
    willSleep,
    didWake,
    screensDidSleep,
    screensDidWake,
    sessionDidResignActive,
    sessionDidBecomeActive,
    screenIsLocked,
    screenIsUnlocked,
};

// One watched service of the machine (sleep, lock, session, screen saver, power
// profile, network): it reports what happened, and the lifecycle monitor
// (app/feed) decides what changed. platform/dbus implements the watchers over the
// desktop's buses; a watcher whose bus or service is missing reports nothing.
//
// Main thread only. Implementations report after start() has returned (the
// initial state included), and never after they are destroyed.
class LifecycleWatcher {
public:
    struct Reports {
        std::function<void(LifecycleEvent)> event;
        // Whether the system is in its power-saving mode now.
        std::function<void(bool)> lowPower;
        // Whether the network path can be used now.
        std::function<void(bool)> pathSatisfied;
    };

    virtual ~LifecycleWatcher() = default;
    // Begins watching; called once.
    virtual void start(Reports reports) = 0;

protected:
    LifecycleWatcher() = default;
    LifecycleWatcher(const LifecycleWatcher&) = default;
    LifecycleWatcher& operator=(const LifecycleWatcher&) = default;
};

} // namespace corvane
