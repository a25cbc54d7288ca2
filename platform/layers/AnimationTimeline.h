#pragma once

#include "platform/layers/Animation.h"
#include "platform/layers/Transaction.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace corvane {

class Layer;

// One animation added to a layer, from its addition until its end or removal
// has been reported.
struct AnimationRecord {
    uint64_t sequence = 0;
    std::shared_ptr<const Animation> animation;
    // The layer it runs on; cleared when it is removed from the layer or the
    // layer goes away.
    Layer* layer = nullptr;
    std::vector<std::shared_ptr<TransactionRecord>> transactions;
    bool removed = false;
    double removedAt = 0;
    bool reported = false;
};

// Reports the ends of animations: when an animation has run to its end (by the
// media clock) or has been removed or replaced, its `onStop` runs, an animation
// removed on completion leaves its layer, and a transaction whose animations
// have all stopped runs its completion. Reports are made by `fireDue`, in the
// order the events happened (ties in the order the animations were added), so
// nothing is called back from inside a layer operation.
//
// The platform side keeps the reports flowing: it installs a wake handler and
// calls `fireDue` when the handler's time comes (the compositor does). Tests
// call `fireDue` through their manual media clock. Main thread only.
class AnimationTimeline {
public:
    static AnimationTimeline& shared();

    // Reports every event due at `mediaTime`, including those that callbacks
    // cause on the way. A nested call (from inside a callback) does nothing.
    void fireDue(double mediaTime);

    // The media time of the earliest event not yet reported: the current time
    // for a removal, an animation's end otherwise; none when nothing will happen
    // while the clocks stand as they do (no animation, or only paused ones).
    std::optional<double> nextDue(double mediaTime) const;

    // Called with nextDue whenever it may have changed. Replaces any earlier
    // handler; an empty function removes it.
    void setWakeHandler(std::function<void(std::optional<double>)> handler);

    // For layers and transactions.
    void track(std::shared_ptr<AnimationRecord> record);
    void untrack(AnimationRecord& record, double mediaTime);
    void timingChanged();
    void transactionCommitted(const std::shared_ptr<TransactionRecord>& transaction);

    size_t pendingCount() const { return m_records.size(); }

private:
    struct Event {
        std::shared_ptr<AnimationRecord> record;
        double time;
        bool finished;
    };

    std::optional<Event> earliestEvent(double mediaTime) const;
    void report(const Event& event);
    void stopped(const std::vector<std::shared_ptr<TransactionRecord>>& transactions);
    void wake();

    std::vector<std::shared_ptr<AnimationRecord>> m_records;
    // nextDue as last computed, while nothing has changed since.
    std::optional<double> m_due;
    bool m_dueKnown = false;
    std::function<void(std::optional<double>)> m_wake;
    bool m_firing = false;
};

} // namespace corvane
