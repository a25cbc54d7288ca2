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

    // How long the question at launch may wait for the service's answer.
    static constexpr int launchTimeoutMs = 300;

    explicit PowerProfileWatcher(QDBusConnection bus = QDBusConnection::systemBus(),
                                 QObject* parent = nullptr);

    // Whether the system saves power now, asked once and awaited (at most
    // launchTimeoutMs), for a launch that must know before anything moves.
    // False without the bus, the service or an answer in time. Any thread
    // but the one that serves the bus's service itself.
    static bool isPowerSaver(QDBusConnection bus = QDBusConnection::systemBus());

private Q_SLOTS:
    void propertiesChanged(const QString& interface, const QVariantMap& changed,
                           const QStringList& invalidated);

private:
    void watch() override;
    void readProfile();
    void profileIs(const QVariant& profile);
};

} // namespace corvane
