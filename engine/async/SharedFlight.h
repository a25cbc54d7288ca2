#pragma once

#include "engine/async/Async.h"
#include "engine/async/WaiterList.h"

#include <asio/associated_executor.hpp>
#include <asio/bind_executor.hpp>
#include <asio/co_spawn.hpp>

#include <exception>
#include <memory>
#include <optional>
#include <utility>

namespace corvane {

// One job in flight whose result every caller shares: started once, awaited by
// any number of callers, each of whom gets a copy of its value or the error it
// ended with.
//
// The job is never cancelled by a caller: a cancelled caller stops waiting with
// CancellationError and the job goes on for the others. The running job keeps
// its flight alive, so a flight that nobody holds any more still ends on its
// own; the job must therefore hold what it needs itself, never its starter.
// T must be copyable and default-constructible. Every member is safe from any
// thread.
template <class T>
class SharedFlight {
    struct PrivateTag {};

public:
    explicit SharedFlight(PrivateTag) {}

    // Starts `job` on `executor`. When it ends, `onEnd(std::exception_ptr error,
    // const T& value)` (the error absent on success) runs on onEnd's associated
    // executor (asio::bind_executor; `executor` when it has none) before any
    // caller waiting in result() resumes, so whatever onEnd records is in place
    // when they do. onEnd must not throw.
    template <class OnEnd>
    static std::shared_ptr<SharedFlight> start(Executor executor, Task<T> job, OnEnd onEnd) {
        auto flight = std::make_shared<SharedFlight>(PrivateTag{});
        const auto reportOn = asio::get_associated_executor(onEnd, executor);
        auto ended = [flight, onEnd = std::move(onEnd)](std::exception_ptr error, T value) mutable {
            onEnd(std::as_const(error), std::as_const(value));
            flight->finish(std::move(error), std::move(value));
        };
        asio::co_spawn(std::move(executor), std::move(job), asio::bind_executor(reportOn, std::move(ended)));
        return flight;
    }
    static std::shared_ptr<SharedFlight> start(Executor executor, Task<T> job) {
        return start(std::move(executor), std::move(job), [](const std::exception_ptr&, const T&) {});
    }

    // The job's value, or what it threw, once it has ended; at once when it
    // already has. Throws CancellationError when the awaiting coroutine is
    // cancelled first (asio per-operation cancellation). Hand the result a name
    // before awaiting it (docs/threads.md).
    Task<T> result() const { return resultOf(m_waiters); }

    bool hasEnded() const {
        return m_waiters.with(
            [](const std::optional<Outcome>& outcome, const auto&) { return outcome.has_value(); });
    }

private:
    struct Outcome {
        T value;
        std::exception_ptr error;
    };
    using Waiters = WaiterList<std::optional<Outcome>>;

    static std::optional<Outcome> outcomeOf(const Waiters& waiters) {
        return waiters.with([](const std::optional<Outcome>& outcome, const auto&) { return outcome; });
    }

    static Task<T> resultOf(Waiters waiters) {
        std::optional<Outcome> outcome = outcomeOf(waiters);
        if (!outcome) {
            Task<void> ended = waiters.wait(
                {}, [](const std::optional<Outcome>& settled, const auto&) { return settled.has_value(); });
            co_await std::move(ended);
            outcome = outcomeOf(waiters);
        }
        if (outcome->error)
            std::rethrow_exception(outcome->error);
        co_return std::move(outcome->value);
    }

    void finish(std::exception_ptr error, T value) {
        m_waiters.with([&](std::optional<Outcome>& outcome, auto& waiters) {
            outcome = Outcome{std::move(value), std::move(error)};
            waiters.resumeAll();
        });
    }

    Waiters m_waiters;
};

} // namespace corvane
