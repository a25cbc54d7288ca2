/*
 * Maps the state of the screen saver to lifecycle events. watch() connects to the signal first and
 * asks for the current state second, and both answers go through activeChanged(), so a saver
 * already active at start is reported like a later change.
 */
#include "platform/dbus/ScreenSaverWatcher.h"

#include <QDBusMessage>

namespace corvane {

ScreenSaverWatcher::ScreenSaverWatcher(QDBusConnection bus, QObject* parent)
    : BusWatcher(std::move(bus), parent) {}

void ScreenSaverWatcher::watch() {
    bus().connect(serviceName, objectPath, interfaceName, QStringLiteral("ActiveChanged"), this,
                  SLOT(activeChanged(bool)));
    call(serviceName, objectPath, interfaceName, QStringLiteral("GetActive"), {},
         [this](const QDBusMessage& reply) {
             // A missing argument gives an invalid QVariant, which reports nothing.
             const QVariant active = reply.arguments().value(0);
             if (active.typeId() == QMetaType::Bool)
                 activeChanged(active.toBool());
         });
}

void ScreenSaverWatcher::activeChanged(bool active) {
    reports().event(active ? LifecycleEvent::screensDidSleep : LifecycleEvent::screensDidWake);
}

} // namespace corvane
