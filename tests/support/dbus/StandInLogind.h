#pragma once

#include "tests/support/dbus/StandInBus.h"

#include <QDBusObjectPath>
#include <QObject>
#include <QStringList>

namespace corvane::testing {

// logind's manager object for tests: resolves every session name to the one
// session it knows and sends PrepareForSleep.
class StandInLoginManager : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.login1.Manager")

public:
    QStringList askedSessions; // the names GetSession was given, in order

public Q_SLOTS:
    QDBusObjectPath GetSession(const QString& name);

Q_SIGNALS:
    void PrepareForSleep(bool start);
};

// One logind session: Lock and Unlock, and its Active property.
class StandInLoginSession : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.login1.Session")
    Q_PROPERTY(bool Active READ active)

public:
    bool active() const { return m_active; }
    void setActive(bool active) { m_active = active; }

Q_SIGNALS:
    void Lock();
    void Unlock();

private:
    bool m_active = true;
};

// org.freedesktop.login1 on the private bus, standing in for the system bus's.
class StandInLogind {
public:
    static inline const QString sessionPath = QStringLiteral("/org/freedesktop/login1/session/_32");

    explicit StandInLogind(bool active = true);

    bool registerService() { return m_bus.registerService(QStringLiteral("org.freedesktop.login1")); }

    void prepareForSleep(bool starting) { emit m_manager.PrepareForSleep(starting); }
    void lock() { emit m_session.Lock(); }
    void unlock() { emit m_session.Unlock(); }
    // Changes Active and says so, as logind does on a session switch.
    void setActive(bool active);

    const QStringList& askedSessions() const { return m_manager.askedSessions; }
    QDBusConnection connection() const { return m_bus.connection(); }

private:
    StandInLoginManager m_manager;
    StandInLoginSession m_session;
    StandInBus m_bus;
};

} // namespace corvane::testing
