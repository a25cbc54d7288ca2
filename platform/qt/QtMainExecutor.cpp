/*
 * Hands tasks to the main event loop as queued calls, looking at the guard only when a task's turn
 * comes.
 */
#include "platform/qt/QtMainExecutor.h"

#include <QCoreApplication>
#include <QMetaObject>

namespace corvane {

QtMainExecutor::QtMainExecutor(QObject* guard)
    : m_guard(guard)
    , m_isGuarded(guard != nullptr) {}

void QtMainExecutor::post(std::function<void()> task) {
    auto* application = QCoreApplication::instance();
    if (!application || !task)
        return;
    QMetaObject::invokeMethod(
        application,
        [guard = m_guard, isGuarded = m_isGuarded, task = std::move(task)] {
            // A null guard alone could mean none was given; the flag tells that from one
            // destroyed.
            if (isGuarded && !guard)
                return;
            task();
        },
        Qt::QueuedConnection);
}

} // namespace corvane
