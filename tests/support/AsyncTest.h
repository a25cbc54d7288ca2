#pragma once

#include "engine/async/Async.h"

#include <asio/bind_cancellation_slot.hpp>
#include <asio/cancellation_signal.hpp>
#include <asio/use_future.hpp>

#include <chrono>
#include <exception>
#include <future>
#include <memory>
#include <stdexcept>

namespace corvane::testing {

namespace detail {

// Hands a coroutine's outcome to a promise.
template <class T>
struct PromiseSetter {
    std::shared_ptr<std::promise<T>> promise;
    void operator()(std::exception_ptr error, T value) {
        if (error)
            promise->set_exception(error);
        else
            promise->set_value(std::move(value));
    }
};

template <>
struct PromiseSetter<void> {
    std::shared_ptr<std::promise<void>> promise;
    void operator()(std::exception_ptr error) {
        if (error)
            promise->set_exception(error);
        else
            promise->set_value();
    }
};

} // namespace detail

// Starts a coroutine on `executor` and returns a future of its result, set on the
// pool thread that ends it; `slot` lets the test cancel it. (asio::use_future hops
// through asio's system context, which a test process tears down at exit while a
// pool thread may still be signalling it.)
template <class T>
std::future<T> spawn(Executor executor, Task<T> task, asio::cancellation_slot slot = {}) {
    auto promise = std::make_shared<std::promise<T>>();
    std::future<T> future = promise->get_future();
    asio::co_spawn(std::move(executor), std::move(task),
                   asio::bind_cancellation_slot(slot, detail::PromiseSetter<T>{std::move(promise)}));
    return future;
}

// Runs a coroutine to its end on `executor` (the shared pool by default) and
// returns its result, or rethrows what it threw. Fails with std::runtime_error
// after `timeout`, so a hung coroutine fails the test instead of blocking it.
template <class T>
T syncWait(Task<T> task, Executor executor = sharedPool().get_executor(),
           std::chrono::seconds timeout = std::chrono::seconds(30)) {
    auto future = spawn(std::move(executor), std::move(task));
    if (future.wait_for(timeout) != std::future_status::ready)
        throw std::runtime_error("coroutine did not finish in time");
    return future.get();
}

} // namespace corvane::testing
