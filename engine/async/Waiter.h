#pragma once

#include "engine/async/Async.h"

#include <asio/associated_cancellation_slot.hpp>
#include <asio/associated_executor.hpp>
#include <asio/async_result.hpp>
#include <asio/cancellation_type.hpp>
#include <asio/execution/outstanding_work.hpp>
#include <asio/post.hpp>
#include <asio/prefer.hpp>
#include <asio/system_executor.hpp>

#include <exception>
#include <memory>
#include <type_traits>
#include <utility>
#include <variant>

namespace corvane {

// The completion signature of an operation that ends with a T (or nothing) or an error.
template <class T>
struct WaiterSignature {
    using type = void(std::exception_ptr, T);
};
template <>
struct WaiterSignature<void> {
    using type = void(std::exception_ptr);
};

// A coroutine suspended on something that another thread ends later: a wake-up
// signal, a clock's sleeper, a network transfer. The holder completes it once,
// from any thread, with a value (none for Waiter<>) or an error; completing posts
// the resumption to the coroutine's own executor, so it never runs on the
// completer's stack or under the completer's lock, and keeps that executor from
// running out of work until then. A waiter dropped without completing is
// cancelled, so a suspended coroutine is never left hanging. Move-only.
template <class T = void>
class Waiter {
    using Value = std::conditional_t<std::is_void_v<T>, std::monostate, T>;

public:
    Waiter() = default;
    template <class Handler>
    explicit Waiter(Handler handler)
        : m_impl(std::make_unique<Impl<Handler>>(std::move(handler))) {}
    Waiter(Waiter&&) noexcept = default;
    Waiter& operator=(Waiter&& other) noexcept {
        if (this != &other) {
            cancel();
            m_impl = std::move(other.m_impl);
        }
        return *this;
    }
    ~Waiter() { cancel(); }

    // Whether the waiter still waits to be completed.
    explicit operator bool() const { return m_impl != nullptr; }

    // Resumes the coroutine as it asked. Each does nothing on an empty or
    // completed waiter.
    void resume() requires std::is_void_v<T> { complete(nullptr, {}); }
    void resume(Value value) requires(!std::is_void_v<T>) { complete(nullptr, std::move(value)); }
    // Resumes the coroutine by throwing `error` out of its co_await.
    void fail(std::exception_ptr error) { complete(std::move(error), Value{}); }
    // Resumes the coroutine with CancellationError.
    void cancel() {
        if (m_impl)
            fail(std::make_exception_ptr(CancellationError()));
    }

private:
    void complete(std::exception_ptr error, Value value) {
        if (auto impl = std::move(m_impl))
            impl->complete(std::move(error), std::move(value));
    }

    struct Base {
        virtual ~Base() = default;
        virtual void complete(std::exception_ptr error, Value value) = 0;
    };

    template <class Handler>
    struct Impl final : Base {
        explicit Impl(Handler h)
            : work(asio::prefer(asio::get_associated_executor(h, asio::system_executor()),
                                asio::execution::outstanding_work.tracked))
            , handler(std::move(h)) {}

        void complete(std::exception_ptr error, Value value) override {
            // The tracked executor keeps the coroutine's context alive until it runs.
            auto executor = work;
            asio::post(executor, [work = std::move(work), handler = std::move(handler),
                                  error = std::move(error), value = std::move(value)]() mutable {
                if constexpr (std::is_void_v<T>)
                    std::move(handler)(std::move(error));
                else
                    std::move(handler)(std::move(error), std::move(value));
            });
        }

        decltype(asio::prefer(std::declval<asio::associated_executor_t<Handler, asio::system_executor>>(),
                              asio::execution::outstanding_work.tracked)) work;
        Handler handler;
    };

    std::unique_ptr<Base> m_impl;
};

// Suspends the calling coroutine on a Waiter<T>: `co_await suspendOn<T>(publish,
// cancel)` gives the value the waiter was resumed with, or throws what it failed
// with (CancellationError when cancelled).
//
// `publish(Waiter<T>)` hands the waiter to its owner, usually under the owner's
// lock; the owner may complete it at once. It runs as a copy on the initiating
// thread's stack and must touch only its own captures and locals. `cancel()` runs
// when the awaiting operation is cancelled (asio per-operation cancellation,
// emitted from the coroutine's executor); it must cancel the waiter if the owner
// still holds it and do nothing otherwise, since it may come after the waiter was
// completed: hold the owner weakly and find the waiter by an id.
//
// A plain function, not a coroutine: see "Naming an awaitable" in docs/threads.md.
template <class T = void, class Publish, class Cancel>
auto suspendOn(Publish publish, Cancel cancel) {
    using Signature = typename WaiterSignature<T>::type;
    struct CancelHandler {
        Cancel cancel;
        void operator()(asio::cancellation_type_t type) {
            if (type != asio::cancellation_type::none)
                cancel();
        }
    };
    return asio::async_initiate<const asio::use_awaitable_t<>&, Signature>(
        [publish = std::move(publish), cancel = std::move(cancel)](auto handler) mutable {
            // Once the waiter is published the coroutine may resume on another
            // thread and this initiation may be destroyed: call a copy on this
            // stack. Nothing the initiation captured outlives this call.
            Publish published = std::move(publish);
            Cancel canceller = std::move(cancel);
            // The cancellation handler goes in before the waiter is visible to
            // other threads; the coroutine's resumption clears it.
            auto slot = asio::get_associated_cancellation_slot(handler);
            if (slot.is_connected())
                slot.template emplace<CancelHandler>(CancelHandler{std::move(canceller)});
            published(Waiter<T>(std::move(handler)));
        },
        asio::use_awaitable);
}

} // namespace corvane
