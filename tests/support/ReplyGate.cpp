/*
 * The open flag and the held calls sit behind one lock, so open() sets the flag and releases the
 * calls in a single step.
 */
#include "tests/support/ReplyGate.h"

namespace corvane::testing {

void ReplyGate::open() {
    m_waiters.with([](bool& open, auto& waiters) {
        open = true;
        waiters.resumeAll();
    });
}

bool ReplyGate::isOpen() const {
    return m_waiters.with([](bool open, const auto&) { return open; });
}

size_t ReplyGate::waiting() const {
    return m_waiters.with([](bool, const auto& waiters) { return waiters.size(); });
}

bool ReplyGate::waitForWaiting(size_t count, std::chrono::milliseconds timeout) const {
    return m_waiters.waitUntil([count](bool, const auto& waiters) { return waiters.size() >= count; },
                               timeout);
}

Task<void> ReplyGate::wait() {
    // The predicate lets calls made after open() complete, since resumeAll() reaches only those
    // already in the list.
    return m_waiters.wait({}, [](bool open, const auto&) { return open; });
}

} // namespace corvane::testing
