#pragma once

#include "engine/async/MainExecutor.h"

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

private:
    mutable std::mutex m_mutex;
    std::deque<std::function<void()>> m_tasks;
};

} // namespace corvane::testing
