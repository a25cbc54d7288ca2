/*
 * Posted tasks collect in a mutex-guarded queue and run, oldest first, on whichever thread calls
 * drain(). Each post also wakes the threads blocked in waitForTasks().
 */
#include "tests/support/ManualMainExecutor.h"

namespace corvane::testing {

void ManualMainExecutor::post(std::function<void()> task) {
    std::lock_guard lock(m_mutex);
    m_tasks.push_back(std::move(task));
    m_posted.notify_all();
}

size_t ManualMainExecutor::drain() {
    size_t count = 0;
    for (;;) {
        std::function<void()> task;
        {
            std::lock_guard lock(m_mutex);
            if (m_tasks.empty())
                return count;
            task = std::move(m_tasks.front());
            m_tasks.pop_front();
        }
        // Runs with the mutex released, so the task may itself call post(); the loop picks up what
        // it added before drain() returns.
        task();
        ++count;
    }
}

size_t ManualMainExecutor::pendingCount() const {
    std::lock_guard lock(m_mutex);
    return m_tasks.size();
}

bool ManualMainExecutor::waitForTasks(size_t count, std::chrono::milliseconds timeout) const {
    std::unique_lock lock(m_mutex);
    return m_posted.wait_for(lock, timeout, [&] { return m_tasks.size() >= count; });
}

} // namespace corvane::testing
