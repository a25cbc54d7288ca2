#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace corvane {

// Ends one observation when it is reset or destroyed. Move-only; an empty
// subscription does nothing.
class Subscription {
public:
    Subscription() = default;
    explicit Subscription(std::function<void()> cancel)
        : m_cancel(std::move(cancel)) {}
    Subscription(Subscription&& other) noexcept
        : m_cancel(std::exchange(other.m_cancel, nullptr)) {}
    Subscription& operator=(Subscription&& other) noexcept {
        if (this != &other) {
            reset();
            m_cancel = std::exchange(other.m_cancel, nullptr);
        }
        return *this;
    }
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;
    ~Subscription() { reset(); }

    // Ends the observation now; its callback is not called again.
    void reset() {
        if (auto cancel = std::exchange(m_cancel, nullptr))
            cancel();
    }

private:
    std::function<void()> m_cancel;
};

// The callbacks that want to hear of something, in the order they were added.
// Safe from any thread: callbacks run on the notifying thread, outside any lock,
// so a callback may add or end subscriptions (its own included) and notify again.
// A subscription ended on one thread while another notifies may still see that
// one notification. Subscriptions may outlive the list.
template <class... Args>
class ObserverList {
public:
    using Callback = std::function<void(Args...)>;

    ObserverList() = default;
    ObserverList(const ObserverList&) = delete;
    ObserverList& operator=(const ObserverList&) = delete;

    // Calls `callback` on every later notify() until the subscription ends.
    [[nodiscard]] Subscription add(Callback callback) {
        auto entry = std::make_shared<Entry>(std::move(callback));
        {
            std::lock_guard lock(m_shared->mutex);
            m_shared->entries.push_back(entry);
        }
        return Subscription(
            [weakShared = std::weak_ptr<Shared>(m_shared), weakEntry = std::weak_ptr<Entry>(entry)] {
                auto entry = weakEntry.lock();
                if (!entry)
                    return;
                entry->active = false;
                if (auto shared = weakShared.lock()) {
                    std::lock_guard lock(shared->mutex);
                    std::erase(shared->entries, entry);
                }
            });
    }

    // Calls every active callback once, oldest first.
    void notify(const Args&... args) const {
        std::vector<std::shared_ptr<Entry>> entries;
        {
            std::lock_guard lock(m_shared->mutex);
            entries = m_shared->entries;
        }
        for (const auto& entry : entries)
            if (entry->active)
                entry->callback(args...);
    }

    bool empty() const {
        std::lock_guard lock(m_shared->mutex);
        return m_shared->entries.empty();
    }

private:
    struct Entry {
        explicit Entry(Callback callback)
            : callback(std::move(callback)) {}
        Callback callback;
        std::atomic<bool> active{true};
    };
    struct Shared {
        std::mutex mutex;
        std::vector<std::shared_ptr<Entry>> entries;
    };

    std::shared_ptr<Shared> m_shared = std::make_shared<Shared>();
};

} // namespace corvane
