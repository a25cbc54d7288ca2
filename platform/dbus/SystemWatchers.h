#pragma once

#include "engine/system/LifecycleWatcher.h"

#include <memory>
#include <vector>

namespace corvane {

// The watchers the lifecycle monitor runs on this desktop: logind and the power
// profiles on the system bus, the screen saver on the session bus, and the
// network's reachability. Main thread.
class SystemWatchers {
public:
    SystemWatchers() = delete;

    static std::vector<std::unique_ptr<LifecycleWatcher>> make();
};

} // namespace corvane
