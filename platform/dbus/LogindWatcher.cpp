/*
 * Translates logind's signals and one session property into lifecycle events. watch() subscribes
 * to sleep at once but must first ask for the session's object path; only that answer lets
 * watchSession() subscribe to locking and activity. Both the first read of Active and its later
 * changes end in activeIs().
 */
#include "platform/dbus/LogindWatcher.h"

#include <QDBusMessage>
#include <QDBusObjectPath>

namespace corvane {

using Event = LifecycleEvent;

LogindWatcher::LogindWatcher(QDBusConnection bus, QObject* parent)
    : BusWatcher(std::move(bus), parent) {}

void LogindWatcher::watch() {
    bus().connect(serviceName, managerPath, managerInterface, QStringLiteral("PrepareForSleep"), this,
                  SLOT(prepareForSleep(bool)));
    call(serviceName, managerPath, managerInterface, QStringLiteral("GetSession"), {ownSession},
         [this](const QDBusMessage& reply) {
             watchSession(reply.arguments().value(0).value<QDBusObjectPath>().path());
         });
}

void LogindWatcher::watchSession(const QString& path) {
    // An answer without an object path yields an empty string here; a path already set means the
    // signals are connected, and connecting again would double the events.
    if (path.isEmpty() || !m_sessionPath.isEmpty())
        return;
    m_sessionPath = path;
    bus().connect(serviceName, path, sessionInterface, QStringLiteral("Lock"), this, SLOT(sessionLocked()));
    bus().connect(serviceName, path, sessionInterface, QStringLiteral("Unlock"), this,
                  SLOT(sessionUnlocked()));
    watchProperties(serviceName, path, SLOT(sessionPropertiesChanged(QString, QVariantMap, QStringList)));
    // Read after subscribing, so a change between the two steps is not missed; at worst the same
    // state is reported twice.
    readActive();
}

void LogindWatcher::readActive() {
    readProperty(serviceName, m_sessionPath, sessionInterface, QStringLiteral("Active"),
                 [this](const QVariant& value) {
                     // A value of another type, such as an invalid one, is ignored rather than
                     // read as false, which would report a resigned session.
                     if (value.typeId() == QMetaType::Bool)
                         activeIs(value.toBool());
                 });
}

void LogindWatcher::prepareForSleep(bool starting) {
    reports().event(starting ? Event::willSleep : Event::didWake);
}

void LogindWatcher::sessionLocked() {
    reports().event(Event::screenIsLocked);
}

void LogindWatcher::sessionUnlocked() {
    reports().event(Event::screenIsUnlocked);
}

void LogindWatcher::sessionPropertiesChanged(const QString& interface, const QVariantMap& changed,
                                             const QStringList& invalidated) {
    // PropertiesChanged is emitted for any interface of the object, and another one could have a
    // property of the same name.
    if (interface != sessionInterface)
        return;
    const auto active = changed.find(QStringLiteral("Active"));
    // The signal either carries the new value in `changed` or merely names the property in
    // `invalidated`; in the second case it has to be fetched.
    if (active != changed.end())
        activeIs(active->toBool());
    else if (invalidated.contains(QStringLiteral("Active")))
        readActive();
}

void LogindWatcher::activeIs(bool active) {
    reports().event(active ? Event::sessionDidBecomeActive : Event::sessionDidResignActive);
}

} // namespace corvane
