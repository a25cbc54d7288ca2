#pragma once

#include "engine/async/Async.h"
#include "engine/async/Waiter.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

namespace corvane {

// Coroutines waiting on one owner for something that another thread brings about
// (a poke, a clock reaching their deadline, a gate opening, a download ending).
// Each waits under an id of its own, so a cancelled waiter leaves the list alone
// and ends with CancellationError while the others wait on.
//
// The list's lock also guards a `Guarded` value: whatever the owner decides a wait
// by (a pending flag, a clock's time, an outcome). The owner reads and writes it
// only inside the callbacks it hands to wait(), with() and waitUntil(), which run
// under the lock, so deciding to wait and being woken can never miss each other.
// Waiters taken out in a callback are resumed or cancelled after the lock is
// released, in list order, each on its own executor (Waiter).
//
// The list is kept in the order of the waiters' tags, then of their arrival (with
// the default tag: arrival). A WaiterList is a handle: copies share one list, and
// when the last handle goes, the waiters still in it are cancelled (a coroutine
// that holds a handle while it waits keeps the list alive). Every member is safe
// from any thread.
template <class Guarded = std::monostate, class Tag = std::monostate>
class WaiterList {
    struct Entry {
        uint64_t id;
        Tag tag;
        Waiter<> waiter;
    };

public:
    // The waiters as a callback sees them, under the lock.
    class Locked {
    public:
        bool empty() const { return m_entries.empty(); }
        size_t size() const { return m_entries.size(); }
        // The waiters' tags, in list order.
        std::vector<Tag> tags() const {
            std::vector<Tag> out;
            out.reserve(m_entries.size());
            for (const Entry& entry : m_entries)
                out.push_back(entry.tag);
            return out;
        }

        // Take every waiter, or those whose tag `pick(const Tag&)` accepts, out of
        // the list, to be resumed (or cancelled) once the lock is released.
        void resumeAll() {
            takeIf([](const Tag&) { return true; }, m_resumed);
        }
        template <class Pick>
        void resumeIf(Pick pick) {
            takeIf(pick, m_resumed);
        }
        void cancelAll() {
            takeIf([](const Tag&) { return true; }, m_cancelled);
        }

    private:
        friend WaiterList;
        explicit Locked(std::vector<Entry>& entries)
            : m_entries(entries) {}

        template <class Pick>
        void takeIf(Pick pick, std::vector<Waiter<>>& into) {
            auto kept = m_entries.begin();
            for (auto it = m_entries.begin(); it != m_entries.end(); ++it) {
                if (pick(std::as_const(it->tag)))
                    into.push_back(std::move(it->waiter));
                else if (kept != it)
                    *kept++ = std::move(*it);
                else
                    ++kept;
            }
            m_entries.erase(kept, m_entries.end());
        }

        // Runs once the lock is released.
        void complete() {
            for (Waiter<>& waiter : m_resumed)
                waiter.resume();
            for (Waiter<>& waiter : m_cancelled)
                waiter.cancel();
        }

        std::vector<Entry>& m_entries;
        std::vector<Waiter<>> m_resumed;
        std::vector<Waiter<>> m_cancelled;
    };

    explicit WaiterList(Guarded initial = Guarded{})
        : m_core(std::make_shared<Core>(std::move(initial))) {}

    // Suspends the calling coroutine in the list under `tag` until a callback
    // resumes or cancels it, or its own cancellation (asio per-operation
    // cancellation) takes it out with CancellationError. `ready(Guarded&, Locked&)`
    // runs under the lock when the wait begins, before the waiter joins; returning
    // true resumes it at once instead. It is copied into the operation and must
    // touch only its captures and arguments. Hand the result a name before awaiting
    // it (docs/threads.md).
    template <class Ready>
    Task<void> wait(Tag tag, Ready ready) const {
        const uint64_t id = m_core->lastID.fetch_add(1) + 1;
        auto publish = [core = m_core, id, tag = std::move(tag),
                        ready = std::move(ready)](Waiter<> waiter) mutable {
            Locked locked(core->entries);
            {
                std::lock_guard lock(core->mutex);
                if (ready(core->state, locked)) {
                    locked.m_resumed.push_back(std::move(waiter));
                } else {
                    // After every waiter whose tag is not greater: equal tags keep their arrival order.
                    const auto at = std::upper_bound(core->entries.begin(), core->entries.end(), tag,
                                                     [](const Tag& t, const Entry& e) { return t < e.tag; });
                    core->entries.insert(at, Entry{id, std::move(tag), std::move(waiter)});
                }
            }
            core->changed.notify_all();
            locked.complete();
        };
        auto cancel = [weak = std::weak_ptr<Core>(m_core), id] {
            if (const auto core = weak.lock())
                core->cancel(id);
        };
        return suspendOn(std::move(publish), std::move(cancel));
    }
    // Waits until resumed, whatever the guarded value.
    Task<void> wait(Tag tag = Tag{}) const {
        return wait(std::move(tag), [](Guarded&, Locked&) { return false; });
    }

    // Runs `f(Guarded&, Locked&)` under the lock and returns what it returns; the
    // waiters it took out are then resumed or cancelled.
    template <class F>
    auto with(F f) const {
        Locked locked(m_core->entries);
        std::unique_lock lock(m_core->mutex);
        if constexpr (std::is_void_v<std::invoke_result_t<F&, Guarded&, Locked&>>) {
            f(m_core->state, locked);
            finish(lock, locked);
        } else {
            auto result = f(m_core->state, locked);
            finish(lock, locked);
            return result;
        }
    }

    // Blocks the calling thread until `pred(const Guarded&, const Locked&)` holds,
    // tested under the lock whenever the list or the guarded value may have
    // changed; false when `timeout` passed first. For threads outside the pool
    // (a test's own thread): a coroutine must never block.
    template <class Pred>
    bool waitUntil(Pred pred, std::chrono::milliseconds timeout) const {
        std::unique_lock lock(m_core->mutex);
        return m_core->changed.wait_for(lock, timeout, [&] {
            const Locked locked(m_core->entries);
            return pred(std::as_const(m_core->state), locked);
        });
    }

private:
    struct Core {
        explicit Core(Guarded initial)
            : state(std::move(initial)) {}

        // Takes out the waiter of wait `id` if it is still in the list; a
        // cancellation that comes after it was resumed does nothing.
        void cancel(uint64_t id) {
            Waiter<> taken;
            {
                std::lock_guard lock(mutex);
                const auto found =
                    std::find_if(entries.begin(), entries.end(), [id](const Entry& e) { return e.id == id; });
                if (found == entries.end())
                    return;
                taken = std::move(found->waiter);
                entries.erase(found);
            }
            changed.notify_all();
            taken.cancel();
        }

        std::mutex mutex;
        std::condition_variable changed;
        Guarded state;
        std::vector<Entry> entries;
        std::atomic<uint64_t> lastID{0};
    };

    void finish(std::unique_lock<std::mutex>& lock, Locked& locked) const {
        lock.unlock();
        m_core->changed.notify_all();
        locked.complete();
    }

    std::shared_ptr<Core> m_core;
};

} // namespace corvane
