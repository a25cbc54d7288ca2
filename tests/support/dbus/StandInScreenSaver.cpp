/*
 * Keeps one flag and updates it before emitting ActiveChanged, so a listener that asks back reads
 * the new value.
 */
#include "tests/support/dbus/StandInScreenSaver.h"

namespace corvane::testing {

StandInScreenSaver::StandInScreenSaver(bool active)
    : m_active(active) {
    m_bus.registerObject(QStringLiteral("/org/freedesktop/ScreenSaver"), this);
}

void StandInScreenSaver::setActive(bool active) {
    m_active = active;
    emit ActiveChanged(active);
}

} // namespace corvane::testing
