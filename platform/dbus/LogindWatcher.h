#pragma once

#include "platform/dbus/BusWatcher.h"

#include <QStringList>
#include <QVariantMap>

namespace corvane {

// Sleep, screen lock and session switches from logind (org.freedesktop.login1
// on the system bus): PrepareForSleep(true) is willSleep and (false) didWake;
// the Lock and Unlock signals of this process's session are screenIsLocked and
// screenIsUnlocked; its Active property turning false or true is
// sessionDidResignActive or sessionDidBecomeActive, read once at start too.
class LogindWatcher final : public BusWatcher {
    Q_OBJECT

public:
    static inline const QString serviceName = QStringLiteral("org.freedesktop.login1");
    static inline const QString managerPath = QStringLiteral("/org/freedesktop/login1");
    static inline const QString managerInterface = QStringLiteral("org.freedesktop.login1.Manager");
    static inline const QString sessionInterface = QStringLiteral("org.freedesktop.login1.Session");
    // What GetSession resolves to the caller's own session (or else the user's display session).
    static inline const QString ownSession = QStringLiteral("auto");

    explicit LogindWatcher(QDBusConnection bus = QDBusConnection::systemBus(), QObject* parent = nullptr);

private Q_SLOTS:
    void prepareForSleep(bool starting);
    void sessionLocked();
    void sessionUnlocked();
    void sessionPropertiesChanged(const QString& interface, const QVariantMap& changed,
                                  const QStringList& invalidated);

private:
    void watch() override;
    void watchSession(const QString& path);
    void readActive();
    void activeIs(bool active);

    QString m_sessionPath;
};

} // namespace corvane
