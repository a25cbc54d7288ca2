#include "engine/async/Async.h"

#include <asio/error.hpp>

#include <algorithm>
#include <future>
#include <system_error>
#include <thread>

namespace corvane {

asio::thread_pool& sharedPool() {
    // Leaked on purpose: detached work may still hold executors while statics are destroyed.
    static auto* pool = new asio::thread_pool(std::max(2u, std::thread::hardware_concurrency()));
    return *pool;
}

void stopSharedPool(std::chrono::milliseconds grace) {
    // join() alone waits for all outstanding work, a sleeping timer's too; it
    // runs beside the main thread, which stops the pool once the grace is up.
    std::packaged_task<void()> drain([] { sharedPool().join(); });
    std::future<void> drained = drain.get_future();
    std::thread joiner(std::move(drain));
    if (drained.wait_for(grace) != std::future_status::ready)
        sharedPool().stop();
    joiner.join();
}

Executor makeStrand() {
    return asio::make_strand(sharedPool().get_executor());
}

bool isCancellation(const std::exception& error) {
    if (dynamic_cast<const CancellationError*>(&error))
        return true;
    const auto* system = dynamic_cast<const std::system_error*>(&error);
    return system && system->code() == asio::error::operation_aborted;
}

} // namespace corvane
