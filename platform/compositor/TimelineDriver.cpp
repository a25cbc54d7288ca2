/*
 * Drives the animation timeline from one shared single-shot timer: the timeline's wake handler
 * passes the next due time to arm(), and the timeout fires what is due. The first acquire creates
 * the driver, the last release deletes it.
 */
#include "platform/compositor/TimelineDriver.h"

#include "platform/layers/AnimationTimeline.h"
#include "platform/layers/MediaClock.h"

#include <cmath>

namespace corvane {

namespace {

TimelineDriver* driver = nullptr;
int references = 0;

} // namespace

void TimelineDriver::acquire() {
    if (references++ == 0)
        driver = new TimelineDriver();
}

void TimelineDriver::release() {
    if (references > 0 && --references == 0) {
        delete driver;
        driver = nullptr;
    }
}

bool TimelineDriver::isArmed() {
    return driver && driver->m_timer.isActive();
}

TimelineDriver::TimelineDriver() {
    m_timer.setSingleShot(true);
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this,
            [] { AnimationTimeline::shared().fireDue(currentMediaTime()); });
    AnimationTimeline::shared().setWakeHandler([this](std::optional<double> due) { arm(due); });
}

TimelineDriver::~TimelineDriver() {
    // The handler captures this, so it has to go before the object does.
    AnimationTimeline::shared().setWakeHandler(nullptr);
}

void TimelineDriver::arm(std::optional<double> due) {
    if (!due) {
        m_timer.stop();
        return;
    }
    // A due time already past gives 0; a wait of 0.0123 s becomes 13 ms.
    const double wait = std::max(0.0, *due - currentMediaTime());
    // Round up so the timer never fires just before the end it waits for.
    m_timer.start(static_cast<int>(std::min(std::ceil(wait * 1000), 86'400'000.0)));
}

} // namespace corvane
