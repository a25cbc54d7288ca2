#pragma once

#include "engine/async/Async.h"
#include "engine/async/PendingCompletion.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <memory>
#include <mutex>
#include <vector>

namespace corvane::testing {

// Holds scripted replies back until the test opens it, so a test can have
// several requests in flight at once. Once open it stays open. Make it with
// std::make_shared; any thread may open it.
class ReplyGate : public std::enable_shared_from_this<ReplyGate> {
public:
    // Lets every waiting and every later wait() through.
    void open();
    bool isOpen() const;
    // How many wait() calls are held right now.
    size_t waiting() const;
    // Waits (up to `timeout`) until at least `count` calls are held.
    bool waitForWaiting(size_t count, std::chrono::milliseconds timeout = std::chrono::seconds(10)) const;

    // Completes once the gate is open. Throws CancellationError when the awaiting
    // coroutine is cancelled first (asio per-operation cancellation).
    Task<void> wait();

private:
    struct Waiter {
        uint64_t id = 0;
        PendingCompletion<std::exception_ptr> completion;
    };

    template <class Handler>
    void addWaiter(Handler handler);
    void cancel(uint64_t id);

    mutable std::mutex m_mutex;
    mutable std::condition_variable m_changed;
    bool m_open = false;
    uint64_t m_nextID = 0;
    std::vector<Waiter> m_waiters;
};

} // namespace corvane::testing
