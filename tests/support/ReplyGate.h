#pragma once

#include "engine/async/Async.h"
#include "engine/async/WaiterList.h"

#include <chrono>
#include <cstddef>

namespace corvane::testing {

// Holds scripted replies back until the test opens it, so a test can have
// several requests in flight at once. Once open it stays open. Any thread may
// open it; held calls still waiting when the gate is destroyed end with
// CancellationError.
class ReplyGate {
public:
    ReplyGate() = default;
    ReplyGate(const ReplyGate&) = delete;
    ReplyGate& operator=(const ReplyGate&) = delete;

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
    // Guards whether the gate is open.
    WaiterList<bool> m_waiters;
};

} // namespace corvane::testing
