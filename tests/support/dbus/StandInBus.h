#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <QVariantMap>

namespace corvane::testing {

// A connection of its own to the private session bus, for one stand-in service:
// it exports the stand-in's objects, owns the service's name while asked to, and
// sends the standard PropertiesChanged signal for them. Main thread only.
class StandInBus {
public:
    StandInBus();
    ~StandInBus();
    StandInBus(const StandInBus&) = delete;
    StandInBus& operator=(const StandInBus&) = delete;

    // Exports `object`'s slots, signals and properties at `path`.
    bool registerObject(const QString& path, QObject* object);
    // Takes the service name (and leaves it); true when the bus granted it.
    bool registerService(const QString& name);
    void unregisterService(const QString& name);
    // org.freedesktop.DBus.Properties.PropertiesChanged of `interface` at `path`.
    void sendPropertiesChanged(const QString& path, const QString& interface, const QVariantMap& changed,
                               const QStringList& invalidated = {});

    QDBusConnection connection() const { return m_connection; }

private:
    QString m_name;
    QDBusConnection m_connection;
    QStringList m_paths;
};

} // namespace corvane::testing
