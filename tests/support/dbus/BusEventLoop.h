#pragma once

#include "tests/support/QtEventLoop.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>

#include <initializer_list>

namespace corvane::testing {

// The application object the bus tests need, made on first use; it lives until
// the process ends.
inline QCoreApplication& busTestApplication() {
    static int argc = 1;
    static char name[] = "corvane-dbus-tests";
    static char* argv[] = {name, nullptr};
    static auto* app = new QCoreApplication(argc, argv);
    return *app;
}

// Makes sure that what `connections` sent so far has reached the session bus
// connection of the code under test and has been handled: a round trip to the
// bus on each connection, in order, lets their earlier messages pass first, and
// the tested connection's own round trip queues everything routed to it before
// the answer (the answers to its own earlier calls included).
inline void settle(std::initializer_list<QDBusConnection> connections) {
    for (const auto& connection : connections)
        connection.interface()->isServiceRegistered(QStringLiteral("org.freedesktop.DBus"));
    QDBusConnection::sessionBus().interface()->isServiceRegistered(QStringLiteral("org.freedesktop.DBus"));
    QCoreApplication::processEvents();
}

} // namespace corvane::testing
