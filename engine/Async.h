#pragma once

#include <asio/any_io_executor.hpp>
#include <asio/awaitable.hpp>
#include <asio/co_spawn.hpp>
#include <asio/detached.hpp>
#include <asio/strand.hpp>
#include <asio/thread_pool.hpp>
#include <asio/use_awaitable.hpp>

#include <stdexcept>

namespace corvane {

// Asynchronous operations are C++20 coroutines on asio. An actor is an object with
// its own strand on the shared pool; its public operations are Task<T> coroutines
// that run on that strand (co_await asio::dispatch(strand, asio::use_awaitable)).
template <class T = void>
using Task = asio::awaitable<T>;

using Executor = asio::any_io_executor;

// The program's one pool. Built on first use with at least two threads; lives
// until the process ends.
asio::thread_pool& sharedPool();

// A new strand on the shared pool: work posted to it runs one item at a time.
Executor makeStrand();

// Thrown out of an awaited operation that was cancelled; never reported as a
// source error.
class CancellationError : public std::runtime_error {
public:
    CancellationError()
        : std::runtime_error("cancelled") {}
};

} // namespace corvane
