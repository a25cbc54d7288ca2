#include "tests/support/ReplyGate.h"

#include <asio/async_result.hpp>
#include <asio/cancellation_type.hpp>

#include <algorithm>

namespace corvane::testing {

namespace {

struct Canceller {
    std::weak_ptr<ReplyGate> gate;
    uint64_t id;
    void (*cancel)(ReplyGate&, uint64_t);

    void operator()(asio::cancellation_type type) const {
        if (type == asio::cancellation_type::none)
            return;
        if (auto strong = gate.lock())
            cancel(*strong, id);
    }
};

} // namespace

void ReplyGate::open() {
    std::vector<Waiter> released;
    {
        std::lock_guard lock(m_mutex);
        m_open = true;
        released.swap(m_waiters);
    }
    for (auto& waiter : released)
        waiter.completion.complete(nullptr);
}

bool ReplyGate::isOpen() const {
    std::lock_guard lock(m_mutex);
    return m_open;
}

size_t ReplyGate::waiting() const {
    std::lock_guard lock(m_mutex);
    return m_waiters.size();
}

bool ReplyGate::waitForWaiting(size_t count, std::chrono::milliseconds timeout) const {
    std::unique_lock lock(m_mutex);
    return m_changed.wait_for(lock, timeout, [&] { return m_waiters.size() >= count; });
}

template <class Handler>
void ReplyGate::addWaiter(Handler handler) {
    std::unique_lock lock(m_mutex);
    if (m_open) {
        lock.unlock();
        PendingCompletion<std::exception_ptr>(std::move(handler)).complete(nullptr);
        return;
    }
    const uint64_t id = ++m_nextID;
    auto slot = asio::get_associated_cancellation_slot(handler);
    if (slot.is_connected())
        slot.template emplace<Canceller>(weak_from_this(), id,
                                         [](ReplyGate& gate, uint64_t which) { gate.cancel(which); });
    m_waiters.push_back({id, PendingCompletion<std::exception_ptr>(std::move(handler))});
    m_changed.notify_all();
}

void ReplyGate::cancel(uint64_t id) {
    PendingCompletion<std::exception_ptr> cancelled;
    {
        std::lock_guard lock(m_mutex);
        auto it =
            std::find_if(m_waiters.begin(), m_waiters.end(), [&](const Waiter& w) { return w.id == id; });
        if (it == m_waiters.end())
            return;
        cancelled = std::move(it->completion);
        m_waiters.erase(it);
    }
    cancelled.complete(std::make_exception_ptr(CancellationError()));
}

Task<void> ReplyGate::wait() {
    return asio::async_initiate<const asio::use_awaitable_t<>&, void(std::exception_ptr)>(
        [self = shared_from_this()](auto handler) { self->addWaiter(std::move(handler)); },
        asio::use_awaitable);
}

} // namespace corvane::testing
