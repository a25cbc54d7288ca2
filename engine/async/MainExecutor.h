#pragma once

#include <functional>

namespace corvane {

// The one road from the shared pool to the main thread. `post` is safe from any
// thread; tasks run on the main thread in the order they were posted. A task whose
// receiver may be gone by then must check for it (hold a weak pointer).
class MainExecutor {
public:
    virtual ~MainExecutor() = default;
    virtual void post(std::function<void()> task) = 0;
};

} // namespace corvane
