#include "engine/async/Async.h"

#include "tests/support/AsyncTest.h"

#include <asio/post.hpp>
#include <gtest/gtest.h>

#include <atomic>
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
        const int seen = m_value;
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
        co_return 0;
    };
    EXPECT_THROW(testing::syncWait(fails()), CancellationError);
}

} // namespace
} // namespace corvane
