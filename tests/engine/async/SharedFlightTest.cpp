/*
 * Checks that one running job serves many callers: all get its value or its error, a caller can be
 * cancelled without stopping the job, and the end is reported before callers resume. Each job is
 * held at a gate, so a test can act while the job is surely unfinished and then open the gate.
 * Gate and run counter are shared pointers, because a job runs on the pool and may outlive the
 * scope that started it.
 */
#include "engine/async/SharedFlight.h"

#include "tests/support/AsyncTest.h"
#include "tests/support/ReplyGate.h"

#include <asio/bind_cancellation_slot.hpp>
#include <asio/bind_executor.hpp>
#include <asio/cancellation_signal.hpp>
#include <asio/post.hpp>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>

namespace corvane {
namespace {

using namespace std::chrono_literals;
using testing::ReplyGate;
using testing::spawn;
using testing::syncWait;
using Flight = SharedFlight<std::string>;

// A job held at `gate`; counts its runs, then answers `answer` or, when empty, fails.
Task<std::string> heldJob(std::shared_ptr<ReplyGate> gate, std::shared_ptr<std::atomic<int>> runs,
                          std::string answer) {
    // Counted before the gate, so a second run would show even if it never got through.
    ++*runs;
    Task<void> opened = gate->wait();
    co_await std::move(opened);
    if (answer.empty())
        throw std::runtime_error("no answer");
    co_return answer;
}

// Awaits the flight's result and describes it: the value, or what it threw. The
// error is read on the caller's own thread, where the caller catches it.
Task<std::string> describe(std::shared_ptr<Flight> flight) {
    // Errors become text here, so that a test can compare values, failures and cancellations alike
    // as strings.
    Task<std::string> result = flight->result();
    try {
        co_return co_await std::move(result);
    } catch (const CancellationError&) {
        co_return "cancelled";
    } catch (const std::exception& error) {
        co_return std::string("failed: ") + error.what();
    }
}

std::string outcome(std::future<std::string>& future) {
    // A caller that is never resumed gives a text that matches no expected outcome, in place of a
    // test that hangs.
    if (future.wait_for(10s) != std::future_status::ready)
        return "still waiting";
    return future.get();
}

class SharedFlightTest : public ::testing::Test {
protected:
    // Adds one more caller on the pool, which may start before or after the job ends.
    std::future<std::string> join(const std::shared_ptr<Flight>& flight) {
        return spawn(sharedPool().get_executor(), describe(flight));
    }

    std::shared_ptr<ReplyGate> gate = std::make_shared<ReplyGate>();
    std::shared_ptr<std::atomic<int>> runs = std::make_shared<std::atomic<int>>(0);
};

TEST_F(SharedFlightTest, EveryCallerSharesTheOneRunAndItsOutcome) {
    struct Row {
        const char* name;
        std::string answer;
        std::string expected;
    };
    const Row rows[] = {
        {"a value", "snapshot", "snapshot"},
        {"an error", "", "failed: no answer"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Each row needs a fresh gate, as the previous row's has been opened, and a counter back
        // at zero.
        gate = std::make_shared<ReplyGate>();
        runs->store(0);
        const auto flight = Flight::start(sharedPool().get_executor(), heldJob(gate, runs, row.answer));
        auto first = join(flight);
        auto second = join(flight);
        // Shows that the job has reached the gate, not that both callers are waiting yet; one that
        // joins later gets the same outcome.
        ASSERT_TRUE(gate->waitForWaiting(1));
        EXPECT_FALSE(flight->hasEnded());
        gate->open();
        EXPECT_EQ(outcome(first), row.expected);
        EXPECT_EQ(outcome(second), row.expected);
        EXPECT_TRUE(flight->hasEnded());
        // A caller after the end gets the same at once.
        auto late = join(flight);
        EXPECT_EQ(outcome(late), row.expected);
        // Three callers, one run: neither the second nor the late one started the job again.
        EXPECT_EQ(runs->load(), 1);
    }
}

TEST_F(SharedFlightTest, ACancelledCallerStopsWaitingWhileTheJobGoesOnForTheOthers) {
    const auto flight = Flight::start(sharedPool().get_executor(), heldJob(gate, runs, "snapshot"));
    const Executor strand = makeStrand();
    asio::cancellation_signal signal;
    auto cancelled = spawn(strand, describe(flight), signal.slot());
    auto staying = join(flight);
    ASSERT_TRUE(gate->waitForWaiting(1));
    asio::post(strand, [&] { signal.emit(asio::cancellation_type::terminal); });
    // The gate is still closed, so the caller ended through its own cancellation and not through
    // the job's end.
    EXPECT_EQ(outcome(cancelled), "cancelled");
    EXPECT_EQ(gate->waiting(), 1u); // the job itself was not cancelled
    gate->open();
    EXPECT_EQ(outcome(staying), "snapshot");
}

TEST_F(SharedFlightTest, TheEndIsReportedOnItsExecutorBeforeAnyCallerResumes) {
    const Executor strand = makeStrand();
    auto recorded = std::make_shared<std::atomic<bool>>(false);
    // On success the error is null and the value is the job's answer.
    auto record = [recorded](const std::exception_ptr& error, const std::string& value) {
        EXPECT_FALSE(error);
        EXPECT_EQ(value, "snapshot");
        recorded->store(true);
    };
    const auto flight = Flight::start(sharedPool().get_executor(), heldJob(gate, runs, "snapshot"),
                                      asio::bind_executor(strand, record));
    // Callers on the pool and on the reporting strand both find the record made.
    auto check = [](std::shared_ptr<Flight> shared, std::shared_ptr<std::atomic<bool>> made) -> Task<bool> {
        Task<std::string> result = shared->result();
        co_await std::move(result);
        co_return made->load();
    };
    auto onPool = spawn(sharedPool().get_executor(), check(flight, recorded));
    // This caller shares the strand with the report, so here the order in which the two are queued
    // on it matters.
    auto onStrand = spawn(strand, check(flight, recorded));
    ASSERT_TRUE(gate->waitForWaiting(1));
    gate->open();
    ASSERT_EQ(onPool.wait_for(10s), std::future_status::ready);
    ASSERT_EQ(onStrand.wait_for(10s), std::future_status::ready);
    EXPECT_TRUE(onPool.get());
    EXPECT_TRUE(onStrand.get());
}

TEST_F(SharedFlightTest, AFlightNobodyHoldsEndsOnItsOwn) {
    // Shared with the callback, which may still run after this scope is left.
    auto ended = std::make_shared<std::promise<std::string>>();
    std::weak_ptr<Flight> released;
    {
        const auto flight = Flight::start(
            sharedPool().get_executor(), heldJob(gate, runs, "snapshot"),
            [ended](const std::exception_ptr&, const std::string& value) { ended->set_value(value); });
        // A weak pointer watches the flight without keeping it alive.
        released = flight;
    }
    ASSERT_TRUE(gate->waitForWaiting(1));
    EXPECT_FALSE(released.expired()); // the running job keeps it
    gate->open();
    // The promise may have been set already; its shared state keeps the value until it is asked
    // for.
    auto reported = ended->get_future();
    ASSERT_EQ(reported.wait_for(10s), std::future_status::ready);
    EXPECT_EQ(reported.get(), "snapshot");
    // The report can come shortly before the job lets go of the flight, so the release is polled
    // for, up to 10 s.
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (!released.expired() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::yield();
    EXPECT_TRUE(released.expired());
}

} // namespace
} // namespace corvane
