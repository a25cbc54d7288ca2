#pragma once

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTimer>

#include <algorithm>

namespace corvane::testing {

// Runs the event loop for up to `milliseconds`, asleep while nothing arrives.
// Needs the application object. Header-only so that test support does not
// depend on Qt.
inline void runEventsFor(int milliseconds) {
    QEventLoop loop;
    QTimer::singleShot(std::max(milliseconds, 0), &loop, &QEventLoop::quit);
    loop.exec();
}

// Runs the event loop until `done` holds, checking it at least every 10 ms;
// false when `milliseconds` pass first.
template <class Predicate>
bool runEventsUntil(Predicate done, int milliseconds = 5000) {
    const QDeadlineTimer deadline(milliseconds);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        runEventsFor(static_cast<int>(std::min<qint64>(deadline.remainingTime(), 10)));
    }
    return true;
}

} // namespace corvane::testing
