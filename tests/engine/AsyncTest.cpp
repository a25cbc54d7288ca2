/*
 * Checks that coroutines dispatched to one strand do not interleave there, and that syncWait hands
 * back a coroutine's value or its exception.
 */
#include "engine/Async.h"

#include "tests/support/AsyncTest.h"

#include <asio/dispatch.hpp>
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace corvane {
namespace {

// A tiny actor: its counter is touched only on its strand.
class Counter {
public:
    Task<int> increment() {
        // Nothing suspends between the read and the write below, so no other increment gets in
        // between, even when the thread yields.
        co_await asio::dispatch(m_strand, asio::use_awaitable);
        const int seen = m_value;
        std::this_thread::yield();
        m_value = seen + 1;
        co_return m_value;
    }
    int value() const { return m_value; }

private:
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
    // The plain read is fine only because every future has been waited for.
    EXPECT_EQ(counter.value(), 200);
}

TEST(Async, SyncWaitReturnsAndRethrows) {
    auto answer = []() -> Task<int> { co_return 42; };
    EXPECT_EQ(testing::syncWait(answer()), 42);
    auto fails = []() -> Task<int> {
        throw CancellationError();
        co_return 0;
    };
    EXPECT_THROW(testing::syncWait(fails()), CancellationError);
}

} // namespace
} // namespace corvane
