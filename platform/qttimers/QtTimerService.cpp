#include "platform/qttimers/QtTimerService.h"

#include <QTimer>

#include <algorithm>
#include <cmath>
#include <memory>

namespace corvane {

namespace {

// A share of the wait a coarse timer may move by.
constexpr double coarseSlack = 0.05;
// The longest wait a QTimer takes, in milliseconds.
constexpr double longestWait = 2'147'483'647.0;

class QtTimer final : public TimerService::Timer {
public:
    QtTimer(double seconds, double leeway, bool repeats, std::function<void()> handler)
        : m_timer(new QTimer())
        , m_firing(std::make_shared<bool>(false)) {
        // A wait that is not a positive number (NaN included) fires at the next turn.
        const double wait = seconds > 0 ? seconds : 0;
        const double milliseconds = std::min(std::ceil(wait * 1000), longestWait);
        m_timer->setSingleShot(!repeats);
        m_timer->setTimerType(leeway >= wait * coarseSlack ? Qt::CoarseTimer : Qt::PreciseTimer);
        QObject::connect(m_timer, &QTimer::timeout, [firing = m_firing, handler = std::move(handler)] {
            *firing = true;
            handler();
            *firing = false;
        });
        m_timer->start(static_cast<int>(milliseconds));
    }

    ~QtTimer() override {
        m_timer->stop();
        // Cancelled from inside its own handler: the running handler lives in the
        // timer's connection, so the timer goes only once control is back in the loop.
        if (*m_firing)
            m_timer->deleteLater();
        else
            delete m_timer;
    }

private:
    QTimer* m_timer;
    std::shared_ptr<bool> m_firing;
};

} // namespace

TimerService::TimerPtr QtTimerService::oneShot(double delay, double leeway, std::function<void()> handler) {
    return std::make_unique<QtTimer>(delay, leeway, false, std::move(handler));
}

TimerService::TimerPtr QtTimerService::repeating(double interval, double leeway,
                                                 std::function<void()> handler) {
    return std::make_unique<QtTimer>(interval, leeway, true, std::move(handler));
}

} // namespace corvane
