#pragma once

#include "engine/async/MainExecutor.h"

#include <QObject>
#include <QPointer>

#include <functional>

namespace corvane {

// The MainExecutor of the program: each task becomes a queued call on the
// application object, so it runs on the main thread's event loop in the order
// posted. Construct it on the main thread, after the application object. Posting
// is safe from any thread while the application object exists; afterwards, or
// when `guard` has been destroyed by the time a task would run, the task is
// dropped without running.
class QtMainExecutor final : public MainExecutor {
public:
    // `guard` null: tasks are dropped only with the application.
    explicit QtMainExecutor(QObject* guard = nullptr);

    void post(std::function<void()> task) override;

private:
    // Set once and only read afterwards; its target is checked on the main thread.
    const QPointer<QObject> m_guard;
    const bool m_isGuarded;
};

} // namespace corvane
