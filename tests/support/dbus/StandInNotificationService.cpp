/*
 * Answers notification calls over D-Bus and keeps a record of them for the test. Notify picks an
 * id, records the call, then either returns the id or sends the refusal set by the test. User
 * actions are simulated by emitting signals, which the exported object relays to the bus.
 */
#include "tests/support/dbus/StandInNotificationService.h"

#include <QDBusError>

namespace corvane::testing {

namespace {

const QString service = QStringLiteral("org.freedesktop.Notifications");
const QString path = QStringLiteral("/org/freedesktop/Notifications");

// Each instance gets its own connection name, since Qt would hand back the existing connection for
// a repeated one.
QString uniqueConnectionName() {
    static int count = 0;
    return QStringLiteral("stand-in-notifications-%1").arg(++count);
}

} // namespace

StandInNotificationService::StandInNotificationService(QStringList capabilities)
    : m_connectionName(uniqueConnectionName())
    , m_connection(QDBusConnection::connectToBus(QDBusConnection::SessionBus, m_connectionName))
    , m_capabilities(std::move(capabilities)) {
    m_connection.registerObject(path, this,
                                QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals);
}

StandInNotificationService::~StandInNotificationService() {
    m_connection.unregisterObject(path);
    // Releases this object's reference first; Qt keeps the connection open while any remain.
    m_connection = QDBusConnection(QString());
    QDBusConnection::disconnectFromBus(m_connectionName);
}

bool StandInNotificationService::registerService() {
    return m_connection.registerService(service);
}

void StandInNotificationService::unregisterService() {
    m_connection.unregisterService(service);
}

void StandInNotificationService::clickNotification(uint id, const QString& action) {
    emit ActionInvoked(id, action);
}

void StandInNotificationService::closeNotification(uint id, uint reason) {
    emit NotificationClosed(id, reason);
}

uint StandInNotificationService::Notify(const QString& appName, uint replacesID, const QString& appIcon,
                                        const QString& summary, const QString& body,
                                        const QStringList& actions, const QVariantMap& hints, int timeout) {
    // A first call gets 1; a call replacing 1 gets 1 again and leaves the counter alone, so the
    // next new one gets 2.
    const uint id = replacesID != 0 ? replacesID : ++m_lastID;
    // Recorded before the refusal check, so refused calls also appear in calls(), and a refused
    // new notification still uses up an id.
    m_calls.push_back({appName, replacesID, appIcon, summary, body, actions, hints, timeout, id});
    if (!m_refusal.isEmpty()) {
        sendErrorReply(QDBusError::LimitsExceeded, m_refusal);
        // The error is already the reply; QtDBus does not send this value.
        return 0;
    }
    return id;
}

QStringList StandInNotificationService::GetCapabilities() {
    ++m_capabilityReads;
    return m_capabilities;
}

void StandInNotificationService::CloseNotification(uint id) {
    // Signals closure for whatever id is given, whether or not Notify issued it.
    emit NotificationClosed(id, 3);
}

// QtDBus sends the return value as the first output argument and the reference parameters as the
// following ones.
QString StandInNotificationService::GetServerInformation(QString& vendor, QString& version,
                                                         QString& protocolVersion) {
    vendor = QStringLiteral("Corvane tests");
    version = QStringLiteral("1");
    protocolVersion = QStringLiteral("1.2");
    return QStringLiteral("stand-in");
}

} // namespace corvane::testing
