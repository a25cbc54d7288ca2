#pragma once

#include <asio/any_io_executor.hpp>
#include <asio/awaitable.hpp>
#include <asio/co_spawn.hpp>
#include <asio/detached.hpp>
#include <asio/strand.hpp>
#include <asio/thread_pool.hpp>
#include <asio/use_awaitable.hpp>

#include <chrono>
#include <exception>
#include <stdexcept>

namespace corvane {

// Asynchronous operations are C++20 coroutines on asio.
template <class T = void>
using Task = asio::awaitable<T>;

using Executor = asio::any_io_executor;

// The program's one pool. Built on first use with at least two threads; lives
// until the process ends.
asio::thread_pool& sharedPool();

// Ends the shared pool at the program's end: lets the work under way and
// queued finish for up to `grace` (a file being written completes), then
// abandons whatever is still waiting (a sleep, a transfer) and joins the
// threads. Called once, on the main thread, after every owner of work on the
// pool is gone and before the process takes its statics down; nothing may be
// posted to the pool afterwards.
void stopSharedPool(std::chrono::milliseconds grace);

// A new strand on the shared pool: work posted to it runs one item at a time.
Executor makeStrand();

// Thrown out of an awaited operation that was cancelled; never reported as a
// source error. The one error a cancelled operation ends with: see
// docs/threads.md.
class CancellationError : public std::runtime_error {
public:
    CancellationError()
        : std::runtime_error("cancelled") {}
};

// Whether `error` reports a cancellation: CancellationError, or asio's word for
// it, a std::system_error with asio::error::operation_aborted (asio refuses every
// co_await of a coroutine whose cancellation has been emitted that way). Code
// that catches broadly inside an operation lets both pass.
bool isCancellation(const std::exception& error);

// Runs `task` with `strand` as its executor and hands its result (or what it
// threw) back to the awaiting coroutine on the caller's own executor. A
// cancellation, in either of its forms (isCancellation), reaches the caller as
// CancellationError, so every actor reports it alike.
//
// This is how an actor runs its operations: a public member returns
//   onStrand(m_strand, doWork(args...))
// so doWork's body, and everything after each co_await inside it, runs on the
// strand: one operation's code at a time, interleaving only at suspensions.
// (Hopping with co_await asio::dispatch(strand, ...) is not enough: the coroutine
// resumes on its original executor after its next suspension.)
template <class T>
Task<T> onStrand(Executor strand, Task<T> task) {
    try {
        auto spawned = asio::co_spawn(std::move(strand), std::move(task), asio::use_awaitable);
        co_return co_await std::move(spawned);
    } catch (const std::exception& error) {
        if (isCancellation(error))
            throw CancellationError();
        throw;
    }
}

} // namespace corvane
