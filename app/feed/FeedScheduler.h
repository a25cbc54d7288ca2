#pragma once

#include "engine/base/Identifier.h"
#include "engine/scheduling/Scheduler.h"
#include "engine/source/RefreshMode.h"

#include <functional>
#include <memory>
#include <set>

namespace corvane {

// What a feed session asks of its scheduler: the engine's Scheduler (make()), or
// in tests a stand-in that records the commands and hands over snapshots of its
// own making.
//
// Threads. Commands come from the main thread and return at once, in the order
// called. The handler may be called on any thread, one snapshot at a time.
// Destroying the scheduler stops it and drops the handler: no snapshot reaches
// the feed after the handler call that may be running at that moment.
class FeedScheduler {
public:
    // Makes one session's scheduler; throws std::invalid_argument for options
    // that a scheduler refuses (see Scheduler::create).
    using Maker = std::function<std::unique_ptr<FeedScheduler>(Scheduler::Options)>;

    virtual ~FeedScheduler() = default;

    virtual void setHandler(Scheduler::SnapshotHandler handler) = 0;
    virtual void start() = 0;
    virtual void setPaused(bool paused) = 0;
    virtual void setMode(RefreshMode mode) = 0;
    virtual void setLowPower(bool lowPower) = 0;
    virtual void setMutedChanges(std::set<ChangeKind> muted) = 0;
    virtual void refreshNow() = 0;
    virtual void report() = 0;

    // The engine's Scheduler over `options`.
    static std::unique_ptr<FeedScheduler> make(Scheduler::Options options);

protected:
    FeedScheduler() = default;
    FeedScheduler(const FeedScheduler&) = default;
    FeedScheduler& operator=(const FeedScheduler&) = default;
};

} // namespace corvane
