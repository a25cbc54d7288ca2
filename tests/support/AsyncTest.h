#pragma once

#include "engine/async/Async.h"

#include <asio/use_future.hpp>

#include <chrono>
#include <future>
#include <stdexcept>

namespace corvane::testing {

// Runs a coroutine to its end on `executor` (the shared pool by default) and
// returns its result, or rethrows what it threw. Fails with std::runtime_error
// after `timeout`, so a hung coroutine fails the test instead of blocking it.
template <class T>
T syncWait(Task<T> task, Executor executor = sharedPool().get_executor(),
           std::chrono::seconds timeout = std::chrono::seconds(30)) {
    auto future = asio::co_spawn(executor, std::move(task), asio::use_future);
    if (future.wait_for(timeout) != std::future_status::ready)
        throw std::runtime_error("coroutine did not finish in time");
    return future.get();
}

} // namespace corvane::testing
