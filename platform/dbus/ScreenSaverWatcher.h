#pragma once

#include "platform/dbus/BusWatcher.h"

namespace corvane {

// The screen saver of the desktop (org.freedesktop.ScreenSaver on the session
// bus): ActiveChanged(true) is screensDidSleep and (false) screensDidWake; its
// state is read once at start too (GetActive).
class ScreenSaverWatcher final : public BusWatcher {
    Q_OBJECT

public:
    static inline const QString serviceName = QStringLiteral("org.freedesktop.ScreenSaver");
    static inline const QString objectPath = QStringLiteral("/org/freedesktop/ScreenSaver");
    static inline const QString interfaceName = QStringLiteral("org.freedesktop.ScreenSaver");

    explicit ScreenSaverWatcher(QDBusConnection bus = QDBusConnection::sessionBus(),
                                QObject* parent = nullptr);

private Q_SLOTS:
    void activeChanged(bool active);

private:
    void watch() override;
};

} // namespace corvane
