/*
 * Adapts the engine's Scheduler to the FeedScheduler interface by forwarding each command
 * unchanged, so the order and threading of calls are whatever the engine gives them.
 */
#include "app/feed/FeedScheduler.h"

namespace corvane {

namespace {

// The engine's scheduler behind its handle, which stops it when it goes.
class EngineScheduler final : public FeedScheduler {
public:
    explicit EngineScheduler(Scheduler::Handle scheduler)
        : m_scheduler(std::move(scheduler)) {}

    void setHandler(Scheduler::SnapshotHandler handler) override {
        m_scheduler->setHandler(std::move(handler));
    }
    void start() override { m_scheduler->start(); }
    void setPaused(bool paused) override { m_scheduler->setPaused(paused); }
    void setMode(RefreshMode mode) override { m_scheduler->setMode(mode); }
    void setLowPower(bool lowPower) override { m_scheduler->setLowPower(lowPower); }
    void setMutedChanges(std::set<ChangeKind> muted) override {
        m_scheduler->setMutedChanges(std::move(muted));
    }
    void refreshNow() override { m_scheduler->refreshNow(); }
    void report() override { m_scheduler->report(); }

private:
    // Owned by this adapter alone, so the engine's scheduler lives exactly as long as the
    // session's FeedScheduler.
    Scheduler::Handle m_scheduler;
};

} // namespace

std::unique_ptr<FeedScheduler> FeedScheduler::make(Scheduler::Options options) {
    // create() is evaluated before the adapter is allocated, so refused options throw from here
    // and leave no half-made scheduler.
    return std::make_unique<EngineScheduler>(Scheduler::create(std::move(options)));
}

} // namespace corvane
