/*
 * Exports a manager and one session on a shared bus connection; the service name is claimed
 * separately, through registerService().
 */
#include "tests/support/dbus/StandInLogind.h"

namespace corvane::testing {

QDBusObjectPath StandInLoginManager::GetSession(const QString& name) {
    askedSessions.push_back(name);
    return QDBusObjectPath(StandInLogind::sessionPath);
}

StandInLogind::StandInLogind(bool active) {
    m_session.setActive(active);
    m_bus.registerObject(QStringLiteral("/org/freedesktop/login1"), &m_manager);
    m_bus.registerObject(sessionPath, &m_session);
}

// The property changes before the signal leaves, so a client reading it in response gets the new
// value.
void StandInLogind::setActive(bool active) {
    m_session.setActive(active);
    m_bus.sendPropertiesChanged(sessionPath, QStringLiteral("org.freedesktop.login1.Session"),
                                {{QStringLiteral("Active"), active}});
}

} // namespace corvane::testing
