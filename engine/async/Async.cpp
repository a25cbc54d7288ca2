#include "engine/async/Async.h"

#include <algorithm>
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

} // namespace corvane
