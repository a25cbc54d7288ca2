/*
 * Keeps a record for each tracked animation until its end or removal has been reported. Changes
 * only mark records, drop the cached due time and call the wake handler; the callbacks for stopped
 * animations run later, from fireDue, which takes the earliest event again and again until none is
 * left. Each report also counts down the transactions the animation belongs to, and the last one
 * releases a committed transaction's completion.
 */
#include "platform/layers/AnimationTimeline.h"

#include "platform/layers/Layer.h"
#include "platform/layers/MediaClock.h"

#include <algorithm>

namespace corvane {

AnimationTimeline& AnimationTimeline::shared() {
    static AnimationTimeline timeline;
    return timeline;
}

// Every transaction counts the record here and is counted down once in stopped, so its completion
// waits for this animation.
void AnimationTimeline::track(std::shared_ptr<AnimationRecord> record) {
    for (const auto& transaction : record->transactions)
        ++transaction->pendingAnimations;
    m_records.push_back(std::move(record));
    m_dueKnown = false;
    wake();
}

// The record stays in the list, only marked, so that fireDue can report it as unfinished. A
// repeated removal is ignored and the first removal time stands.
void AnimationTimeline::untrack(AnimationRecord& record, double mediaTime) {
    if (record.removed)
        return;
    record.removed = true;
    record.removedAt = mediaTime;
    record.layer = nullptr;
    m_dueKnown = false;
    wake();
}

// The cached due time was worked out through the layers' clocks, so a change of timing makes it
// stale.
void AnimationTimeline::timingChanged() {
    m_dueKnown = false;
    if (!m_records.empty())
        wake();
}

std::optional<AnimationTimeline::Event> AnimationTimeline::earliestEvent(double mediaTime) const {
    std::optional<Event> best;
    for (const auto& record : m_records) {
        std::optional<Event> candidate;
        if (record->removed) {
            candidate = Event{record, record->removedAt, false};
        } else if (record->layer) {
            const auto& animation = *record->animation;
            const double end = animation.activeDuration();
            if (animation.hasEnded(record->layer->localTime(mediaTime))) {
                // When did it end? The layer time of the end, mapped back to media
                // time with the timing as it stands; paused chains end "now".
                const double layerEnd = (end - animation.timeOffset) / animation.speed + animation.beginTime;
                // layerEnd is ownTime solved for the parent's time: duration 2, timeOffset 0.5,
                // speed 2 and beginTime 10 give (2 - 0.5) / 2 + 10 = 10.75. At speed 0 there is no
                // such moment, and the current time stands in.
                const auto endMedia =
                    animation.speed != 0 ? record->layer->mediaTime(layerEnd) : std::nullopt;
                candidate = Event{record, std::min(endMedia.value_or(mediaTime), mediaTime), true};
            }
        }
        if (candidate && (!best || candidate->time < best->time ||
                          (candidate->time == best->time && record->sequence < best->record->sequence)))
            best = candidate;
    }
    return best;
}

std::optional<double> AnimationTimeline::nextDue(double mediaTime) const {
    std::optional<double> due;
    for (const auto& record : m_records) {
        std::optional<double> time;
        if (record->removed) {
            time = mediaTime;
        } else if (record->layer) {
            const auto& animation = *record->animation;
            if (animation.speed > 0) {
                const double layerEnd =
                    (animation.activeDuration() - animation.timeOffset) / animation.speed +
                    animation.beginTime;
                time = record->layer->mediaTime(layerEnd);
                // The two time mappings can round differently; once hasEnded holds, the end must
                // not come out later than now, or fireDue would put off a report that is already
                // due.
                if (time && animation.hasEnded(record->layer->localTime(mediaTime)))
                    time = std::min(*time, mediaTime);
            }
        }
        if (time && (!due || *time < *due))
            due = time;
    }
    return due;
}

void AnimationTimeline::fireDue(double mediaTime) {
    // The outer loop looks for the earliest event afresh on each pass, so it also picks up what a
    // callback has just caused.
    if (m_firing)
        return;
    // Called every frame: nothing to do until the next event, which only a
    // change can bring closer.
    if (!m_dueKnown) {
        m_due = nextDue(mediaTime);
        m_dueKnown = true;
    }
    if (!m_due || mediaTime < *m_due)
        return;
    m_dueKnown = false;
    m_firing = true;
    while (auto event = earliestEvent(mediaTime))
        report(*event);
    m_firing = false;
    // wake stays silent while m_firing is set, so changes made by callbacks are announced here,
    // once the flag is cleared.
    wake();
}

void AnimationTimeline::report(const Event& event) {
    m_dueKnown = false;
    auto record = event.record;
    // Out of the list before any callback runs, so the record cannot be picked a second time.
    std::erase(m_records, record);
    record->reported = true;
    if (event.finished && record->layer)
        record->layer->animationFinished(*record);
    record->layer = nullptr;
    if (record->animation->onStop)
        record->animation->onStop(event.finished);
    // Counted down after onStop, so a completion follows the onStop of the last animation it
    // waited for.
    stopped(record->transactions);
}

void AnimationTimeline::stopped(const std::vector<std::shared_ptr<TransactionRecord>>& transactions) {
    // Inner transactions complete before the ones around them.
    for (auto it = transactions.rbegin(); it != transactions.rend(); ++it) {
        auto& transaction = **it;
        // The decrement stands first so that it also happens for an uncommitted transaction, whose
        // completion is then left to transactionCommitted.
        if (--transaction.pendingAnimations == 0 && transaction.committed && transaction.completion) {
            // Emptied before the call, so the completion runs once even if it leads back to this
            // transaction.
            auto completion = std::move(transaction.completion);
            transaction.completion = nullptr;
            completion();
        }
    }
}

// Runs the completion at once when the transaction has no animations or all of them have already
// stopped; otherwise stopped runs it when the count reaches zero.
void AnimationTimeline::transactionCommitted(const std::shared_ptr<TransactionRecord>& transaction) {
    transaction->committed = true;
    if (transaction->pendingAnimations == 0 && transaction->completion) {
        auto completion = std::move(transaction->completion);
        transaction->completion = nullptr;
        completion();
    }
}

void AnimationTimeline::setWakeHandler(std::function<void(std::optional<double>)> handler) {
    m_wake = std::move(handler);
    wake();
}

void AnimationTimeline::wake() {
    if (m_wake && !m_firing)
        m_wake(nextDue(currentMediaTime()));
}

} // namespace corvane
