#pragma once

#include "platform/dbus/BusWatcher.h"

#include <QStringList>
#include <QVariantMap>

namespace corvane {

// The power profile (power-profiles-daemon on the system bus): the system saves
// power while ActiveProfile is "power-saver". Read at start, then followed
// through PropertiesChanged.
class PowerProfileWatcher final : public BusWatcher {
    Q_OBJECT

public:
    static inline const QString serviceName = QStringLiteral("net.hadess.PowerProfiles");
    static inline const QString objectPath = QStringLiteral("/net/hadess/PowerProfiles");
    static inline const QString interfaceName = QStringLiteral("net.hadess.PowerProfiles");
    static inline const QString activeProfile = QStringLiteral("ActiveProfile");
    static inline const QString powerSaver = QStringLiteral("power-saver");

    explicit PowerProfileWatcher(QDBusConnection bus = QDBusConnection::systemBus(),
                                 QObject* parent = nullptr);

private Q_SLOTS:
    void propertiesChanged(const QString& interface, const QVariantMap& changed,
                           const QStringList& invalidated);

private:
    void watch() override;
    void readProfile();
    void profileIs(const QVariant& profile);
};

} // namespace corvane
