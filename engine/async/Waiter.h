#pragma once

#include "engine/async/Async.h"

#include <asio/associated_cancellation_slot.hpp>
#include <asio/associated_executor.hpp>
#include <asio/async_result.hpp>
#include <asio/cancellation_type.hpp>
#include <asio/error.hpp>
#include <asio/execution/outstanding_work.hpp>
#include <asio/experimental/as_tuple.hpp>
#include <asio/post.hpp>
#include <asio/prefer.hpp>
#include <asio/system_executor.hpp>

#include <memory>
#include <system_error>
#include <utility>

namespace corvane {

// A coroutine suspended on something that another thread ends later: a wake-up
// signal, a clock's sleeper. The holder completes it once, from any thread;
// completing posts the resumption to the coroutine's own executor, so it never
// runs on the completer's stack or under the completer's lock. A waiter dropped
// without completing is completed with operation_aborted, so a suspended
// coroutine is never left hanging. Move-only.
class Waiter {
public:
    Waiter() = default;
    template <class Handler>
    explicit Waiter(Handler handler)
        : m_impl(std::make_unique<Impl<Handler>>(std::move(handler))) {}
    Waiter(Waiter&&) noexcept = default;
    Waiter& operator=(Waiter&& other) noexcept {
        if (this != &other) {
            complete(asio::error::operation_aborted);
            m_impl = std::move(other.m_impl);
        }
        return *this;
    }
    ~Waiter() { complete(asio::error::operation_aborted); }

    explicit operator bool() const { return m_impl != nullptr; }

    // Resumes the coroutine with `error` (none: it was woken as it asked). Does
    // nothing on an empty or completed waiter.
    void complete(std::error_code error = {}) {
        if (auto impl = std::move(m_impl))
            impl->complete(error);
    }

private:
    struct Base {
        virtual ~Base() = default;
        virtual void complete(std::error_code error) = 0;
    };

    template <class Handler>
    struct Impl final : Base {
        explicit Impl(Handler h)
            : work(asio::prefer(asio::get_associated_executor(h, asio::system_executor()),
                                asio::execution::outstanding_work.tracked))
            , handler(std::move(h)) {}

        void complete(std::error_code error) override {
            // The tracked executor keeps the coroutine's context alive until it runs.
            auto executor = work;
            asio::post(executor, [work = std::move(work), handler = std::move(handler), error]() mutable {
                std::move(handler)(error);
            });
        }

        decltype(asio::prefer(std::declval<asio::associated_executor_t<Handler, asio::system_executor>>(),
                              asio::execution::outstanding_work.tracked)) work;
        Handler handler;
    };

    std::unique_ptr<Base> m_impl;
};

// Suspends the calling coroutine on a Waiter: `auto [error] = co_await
// suspendOn(publish, cancel);` gives the error it was completed with
// (operation_aborted when cancelled).
//
// `publish(Waiter)` hands the waiter to its owner, under the owner's lock; the
// owner may complete it at once. It runs as a copy on the initiating thread's
// stack and must touch only its own captures and locals. `cancel()` runs when the
// awaiting operation is cancelled (asio per-operation cancellation, emitted from
// the coroutine's executor); it must complete the waiter if the owner still holds
// it and do nothing otherwise, since it may come after the waiter was completed.
//
// A plain function, not a coroutine: g++ 12 destroys class-type temporaries
// passed by value to a coroutine called inside a co_await expression twice.
template <class Publish, class Cancel>
auto suspendOn(Publish publish, Cancel cancel) {
    struct CancelHandler {
        Cancel cancel;
        void operator()(asio::cancellation_type_t) { cancel(); }
    };
    return asio::async_initiate<const asio::experimental::as_tuple_t<asio::use_awaitable_t<>>,
                                void(std::error_code)>(
        [publish = std::move(publish), cancel = std::move(cancel)](auto handler) mutable {
            // Once the waiter is published the coroutine may resume on another
            // thread and this initiation may be destroyed: call a copy on this stack.
            Publish published = std::move(publish);
            // The cancellation handler goes in before the waiter is visible to
            // other threads; the coroutine's resumption clears it.
            auto slot = asio::get_associated_cancellation_slot(handler);
            if (slot.is_connected())
                slot.template emplace<CancelHandler>(CancelHandler{std::move(cancel)});
            published(Waiter(std::move(handler)));
        },
        asio::experimental::as_tuple(asio::use_awaitable));
}

} // namespace corvane
