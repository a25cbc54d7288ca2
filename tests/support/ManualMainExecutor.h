#pragma once

#include "engine/async/MainExecutor.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>

namespace corvane::testing {

// A main thread the test drives: posted tasks wait until the test drains them.
class ManualMainExecutor : public MainExecutor {
public:
    void post(std::function<void()> task) override;

    // Runs the tasks posted so far and any they post in turn; returns how many ran.
    size_t drain();
    size_t pendingCount() const;
    // Waits (up to `timeout`) until at least `count` tasks are pending, for work
    // that posts from another thread.
    bool waitForTasks(size_t count = 1, std::chrono::milliseconds timeout = std::chrono::seconds(10)) const;

private:
    mutable std::mutex m_mutex;
    mutable std::condition_variable m_posted;
    std::deque<std::function<void()>> m_tasks;
};

} // namespace corvane::testing
