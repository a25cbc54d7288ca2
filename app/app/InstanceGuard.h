#pragma once

#include "app/app/LockFile.h"
#include "app/persistence/AppFiles.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <string_view>

namespace corvane {

// Keeps the program to one running copy per user. The first copy to start owns
// the name "com.corvane.app" on the session bus; without a bus that answers, it
// holds the lock file instead, in the user's private runtime folder or, when
// there is none, in the program's cache folder. What it holds lasts as long as
// the guard (the bus name: as long as the process's connection); the bus and
// the kernel let go of it when the process ends, a crash included. A later copy
// finds it held, logs "Lumaro is already running" (Log.app, info) and is to end
// without touching anything. Main thread, before anything writes a file or
// shows a window.
class InstanceGuard {
public:
    static constexpr std::string_view busName = "com.corvane.app";

    // What the session bus said to our request for busName.
    enum class BusAnswer {
        granted,        // ours now
        ownedElsewhere, // another connection has it: another copy runs
        noAnswer,       // no bus, or it did not answer
    };

    // Asks the session bus for busName without queueing; called at most once.
    using RequestBusName = std::function<BusAnswer()>;

    // Claims the running copy: the bus name first, the lock file when the bus
    // gives no answer. A lock file that cannot be opened or locked is logged
    // (Log.app, error) and the copy runs unguarded: better two copies than none.
    static InstanceGuard claim(const RequestBusName& requestBusName,
                               const AppFiles::Environment& environment);

    // Where the lock file lives: in the runtime folder when it is usable, else
    // in the program's cache folder.
    static std::filesystem::path lockFilePath(const AppFiles::Environment& environment);

    // Whether another copy runs, in which case this one is to end at once.
    bool isAnotherCopyRunning() const { return m_isAnotherCopyRunning; }

private:
    InstanceGuard() = default;
    void noteAnotherCopy();

    bool m_isAnotherCopyRunning = false;
    std::optional<LockFile> m_lock;
};

} // namespace corvane
