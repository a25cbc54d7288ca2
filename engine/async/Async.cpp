#include "engine/async/Async.h"

#include <asio/error.hpp>

#include <algorithm>
#include <system_error>
#include <thread>

namespace corvane {

asio::thread_pool& sharedPool() {
    // Leaked on purpose: detached work may still hold executors while statics are destroyed.
    static auto* pool = new asio::thread_pool(std::max(2u, std::thread::hardware_concurrency()));
    return *pool;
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
