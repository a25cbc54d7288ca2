#pragma once

#include "tests/support/dbus/StandInBus.h"

#include <QObject>
#include <QString>

namespace corvane::testing {

// power-profiles-daemon for tests: the ActiveProfile property and its changes.
class StandInPowerProfiles : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "net.hadess.PowerProfiles")
    Q_PROPERTY(QString ActiveProfile READ activeProfile)

public:
    explicit StandInPowerProfiles(QString profile = QStringLiteral("balanced"));

    bool registerService() { return m_bus.registerService(QStringLiteral("net.hadess.PowerProfiles")); }
    QString activeProfile() const { return m_profile; }
    // Changes the profile and says so.
    void setActiveProfile(const QString& profile);

    QDBusConnection connection() const { return m_bus.connection(); }

private:
    QString m_profile;
    StandInBus m_bus;
};

} // namespace corvane::testing
