#pragma once

#include "tests/support/dbus/StandInBus.h"

#include <QObject>

namespace corvane::testing {

// org.freedesktop.ScreenSaver for tests: answers GetActive and sends ActiveChanged.
class StandInScreenSaver : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.ScreenSaver")

public:
    explicit StandInScreenSaver(bool active = false);

    bool registerService() { return m_bus.registerService(QStringLiteral("org.freedesktop.ScreenSaver")); }
    // Changes the state and says so.
    void setActive(bool active);

    QDBusConnection connection() const { return m_bus.connection(); }

public Q_SLOTS:
    bool GetActive() const { return m_active; }

Q_SIGNALS:
    void ActiveChanged(bool active);

private:
    bool m_active;
    StandInBus m_bus;
};

} // namespace corvane::testing
