#pragma once

#include <asio/associated_executor.hpp>
#include <asio/execution/outstanding_work.hpp>
#include <asio/post.hpp>
#include <asio/prefer.hpp>

#include <memory>
#include <type_traits>
#include <utility>

namespace corvane {

// The completion handler of an asynchronous operation that finishes on another
// thread (a network worker, a test's gate), with its type erased so that thread
// can hold it. complete() runs the handler on the handler's own executor (for a
// coroutine: where it awaits), never inline, and until then keeps that executor
// from running out of work. A handler is completed at most once; one that is
// destroyed uncompleted is dropped.
//
// Cancellation stays with the operation: read the handler's cancellation slot
// (asio::get_associated_cancellation_slot) and install a canceller in it before
// handing the handler over. As with asio's own operations the canceller stays in
// the slot after completion (the next operation replaces it), so it must be safe
// to call at any time: hold the operation weakly and look it up by an id.
template <class... Args>
class PendingCompletion {
public:
    PendingCompletion() = default;

    template <class Handler>
    explicit PendingCompletion(Handler handler)
        : m_impl(std::make_unique<Impl<Handler>>(std::move(handler))) {}

    explicit operator bool() const { return m_impl != nullptr; }

    // Posts the handler with `args`; does nothing when already completed.
    void complete(Args... args) {
        if (auto impl = std::move(m_impl))
            impl->post(std::move(args)...);
    }

private:
    struct Base {
        virtual ~Base() = default;
        virtual void post(Args... args) = 0;
    };

    template <class Handler>
    struct Impl final : Base {
        using Work = std::decay_t<decltype(asio::prefer(std::declval<asio::associated_executor_t<Handler>>(),
                                                        asio::execution::outstanding_work.tracked))>;

        explicit Impl(Handler h)
            : work(asio::prefer(asio::get_associated_executor(h), asio::execution::outstanding_work.tracked))
            , handler(std::move(h)) {}

        void post(Args... args) override {
            asio::post(work, [h = std::move(handler), ... a = std::move(args)]() mutable {
                std::move(h)(std::move(a)...);
            });
        }

        Work work;
        Handler handler;
    };

    std::unique_ptr<Base> m_impl;
};

} // namespace corvane
