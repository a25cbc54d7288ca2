#include "tests/support/dbus/StandInBus.h"

#include <QDBusMessage>

namespace corvane::testing {

namespace {

QString uniqueConnectionName() {
    // connectToBus returns the existing connection when a name is reused, so each instance needs a
    // new one.
    static int count = 0;
    return QStringLiteral("stand-in-bus-%1").arg(++count);
}

} // namespace

StandInBus::StandInBus()
    : m_name(uniqueConnectionName())
    , m_connection(QDBusConnection::connectToBus(QDBusConnection::SessionBus, m_name)) {}

StandInBus::~StandInBus() {
    for (const auto& path : m_paths)
        m_connection.unregisterObject(path);
    // Qt closes a connection only once no QDBusConnection refers to it, so the member lets go
    // first.
    m_connection = QDBusConnection(QString());
    QDBusConnection::disconnectFromBus(m_name);
}

bool StandInBus::registerObject(const QString& path, QObject* object) {
    m_paths.push_back(path);
    return m_connection.registerObject(path, object,
                                       QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals |
                                           QDBusConnection::ExportAllProperties);
}

bool StandInBus::registerService(const QString& name) {
    return m_connection.registerService(name);
}

void StandInBus::unregisterService(const QString& name) {
    m_connection.unregisterService(name);
}

void StandInBus::sendPropertiesChanged(const QString& path, const QString& interface,
                                       const QVariantMap& changed, const QStringList& invalidated) {
    // Qt does not emit PropertiesChanged for exported properties by itself, so the message is
    // built by hand.
    auto signal = QDBusMessage::createSignal(path, QStringLiteral("org.freedesktop.DBus.Properties"),
                                             QStringLiteral("PropertiesChanged"));
    signal << interface << changed << invalidated;
    m_connection.send(signal);
}

} // namespace corvane::testing
