/*
 * Checks the coroutine helpers: onStrand has to keep a whole coroutine on its strand, also after
 * it suspends, and has to turn both forms of cancellation into CancellationError while other
 * errors pass unchanged. syncWait is the bridge from the test's thread; it returns the value or
 * throws what the coroutine threw.
 */
#include "engine/async/Async.h"

#include "tests/support/AsyncTest.h"

#include <asio/error.hpp>
#include <asio/post.hpp>
#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

namespace corvane {
namespace {

// A tiny actor: its counter is read before a suspension and written after it,
// so the count only comes out right when the code after the suspension runs on
// the strand too.
class Counter {
public:
    Task<int> increment() { return onStrand(m_strand, incrementOnStrand()); }
    int value() const { return m_value; }

private:
    Task<int> incrementOnStrand() {
        // A suspension that completes on the pool, away from the strand.
        auto hop = asio::post(sharedPool().get_executor(), asio::use_awaitable);
        co_await std::move(hop);
        // The read and the write both come after the hop, so they exclude other increments only if
        // the coroutine has come back to the strand.
        const int seen = m_value;
        // Gives other threads a chance to get in between; off the strand, two increments could
        // read the same value and one would be lost.
        std::this_thread::yield();
        m_value = seen + 1;
        co_return m_value;
    }

    Executor m_strand = makeStrand();
    int m_value = 0;
};

TEST(Async, StrandRunsAnActorsOperationsOneAtATime) {
    Counter counter;
    std::vector<std::future<int>> results;
    for (int i = 0; i < 200; ++i)
        results.push_back(asio::co_spawn(sharedPool(), counter.increment(), asio::use_future));
    for (auto& result : results)
        result.get();
    EXPECT_EQ(counter.value(), 200);
}

TEST(Async, SyncWaitReturnsAndRethrows) {
    auto answer = []() -> Task<int> {
        co_return 42;
    };
    EXPECT_EQ(testing::syncWait(answer()), 42);
    auto fails = []() -> Task<int> {
        throw CancellationError();
        // Never reached, but it makes the lambda a coroutine. Without it the throw would come from
        // the call itself and not through the awaited task.
        co_return 0;
    };
    EXPECT_THROW(testing::syncWait(fails()), CancellationError);
}

TEST(Async, OnStrandReportsEitherFormOfCancellationAsCancellationErrorAndNothingElse) {
    struct Row {
        const char* name;
        std::exception_ptr thrown;
        bool isCancellation;
        std::string reported; // what the caller catches: "cancelled", or the text of what was thrown
    };
    // Each error is tried twice: directly with isCancellation, then thrown through onStrand. The
    // system error's text is taken from an equal error, since what() joins "slow" with the
    // category's message.
    const Row rows[] = {
        {"our own", std::make_exception_ptr(CancellationError()), true, "cancelled"},
        {"asio's", std::make_exception_ptr(std::system_error(asio::error::operation_aborted)), true,
         "cancelled"},
        {"another system error", std::make_exception_ptr(std::system_error(asio::error::timed_out, "slow")),
         false, std::system_error(asio::error::timed_out, "slow").what()},
        {"any other error", std::make_exception_ptr(std::runtime_error("boom")), false, "boom"},
    };
    const Executor strand = makeStrand();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        try {
            std::rethrow_exception(row.thrown);
        } catch (const std::exception& error) {
            EXPECT_EQ(isCancellation(error), row.isCancellation);
        }
        // The error is a parameter, so the coroutine's frame holds its own copy.
        auto throwing = [](std::exception_ptr error) -> Task<int> {
            std::rethrow_exception(error);
            co_return 0;
        };
        try {
            testing::syncWait(onStrand(strand, throwing(row.thrown)));
            // Without this a coroutine that returned normally would pass unnoticed.
            ADD_FAILURE() << "returned";
        } catch (const CancellationError& error) {
            // This handler stands before the one for std::exception, which would also catch a
            // CancellationError.
            EXPECT_TRUE(row.isCancellation);
            EXPECT_EQ(error.what(), row.reported);
        } catch (const std::exception& error) {
            EXPECT_FALSE(row.isCancellation);
            EXPECT_EQ(error.what(), row.reported);
        }
    }
}

} // namespace
} // namespace corvane
