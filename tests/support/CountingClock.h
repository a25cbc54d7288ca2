#pragma once

#include "engine/base/Instant.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>

namespace corvane::testing {

// A wall clock for providers that the test sets, and that tells how often it has
// been read: a provider reads it first thing in a call, so the count shows that a
// call has got that far, or that a call never looked at the time. Safe to read
// from any thread.
class CountingClock {
public:
    explicit CountingClock(Instant start = Instant(0))
        : m_seconds(start.secondsSinceReferenceDate()) {}

    Instant now() {
        {
            std::lock_guard lock(m_mutex);
            ++m_reads;
        }
        m_changed.notify_all();
        return Instant(m_seconds.load());
    }
    void set(Instant at) { m_seconds = at.secondsSinceReferenceDate(); }
    void advance(double seconds) { m_seconds = m_seconds.load() + seconds; }

    int reads() const {
        std::lock_guard lock(m_mutex);
        return m_reads;
    }
    // Waits up to ten seconds for the count to reach `count`; false when it did not.
    bool waitForReads(int count) const {
        std::unique_lock lock(m_mutex);
        return m_changed.wait_for(lock, std::chrono::seconds(10), [&] { return m_reads >= count; });
    }

private:
    std::atomic<double> m_seconds;
    mutable std::mutex m_mutex;
    mutable std::condition_variable m_changed;
    int m_reads = 0;
};

} // namespace corvane::testing
