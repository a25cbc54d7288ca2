/*
 * Supplies the asynchronous plumbing that concrete watchers build on. start() stores the reports
 * before it runs watch(), so handlers set up there can already report. Questions go through
 * call(), and readProperty() is the same call with the value unwrapped.
 */
#include "platform/dbus/BusWatcher.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusVariant>

namespace corvane {

BusWatcher::BusWatcher(QDBusConnection bus, QObject* parent)
    : QObject(parent)
    , m_bus(std::move(bus)) {}

BusWatcher::~BusWatcher() = default;

void BusWatcher::start(Reports reports) {
    if (m_isStarted)
        return;
    m_isStarted = true;
    m_reports = std::move(reports);
    // The start is used up even when the bus is not connected: a later start() returns early and
    // does not try again.
    if (m_bus.isConnected())
        watch();
}

void BusWatcher::call(const QString& service, const QString& path, const QString& interface,
                      const QString& method, const QVariantList& arguments,
                      std::function<void(const QDBusMessage&)> done) {
    auto message = QDBusMessage::createMethodCall(service, path, interface, method);
    message.setArguments(arguments);
    // Being a child of this object, the pending watcher dies with it, so no answer reaches a
    // destroyed object.
    auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(message), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [done = std::move(done)](QDBusPendingCallWatcher* finished) {
                finished->deleteLater();
                if (!finished->isError())
                    done(finished->reply());
            });
}

void BusWatcher::readProperty(const QString& service, const QString& path, const QString& interface,
                              const QString& name, std::function<void(const QVariant&)> done) {
    call(service, path, propertiesInterface, QStringLiteral("Get"), {interface, name},
         [done = std::move(done)](const QDBusMessage& reply) {
             // value(0) gives an invalid QVariant for an empty reply, so `done` then gets an
             // invalid value instead of an out-of-range access.
             done(reply.arguments().value(0).value<QDBusVariant>().variant());
         });
}

void BusWatcher::watchProperties(const QString& service, const QString& path, const char* slot) {
    m_bus.connect(service, path, propertiesInterface, QStringLiteral("PropertiesChanged"), this, slot);
}

} // namespace corvane
