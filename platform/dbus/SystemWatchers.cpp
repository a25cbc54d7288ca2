/*
 * Builds the desktop's lifecycle watchers and hands their ownership to the caller in the returned
 * vector. make() calls nothing on them after construction; it only chooses the bus for those that
 * take one.
 */
#include "platform/dbus/SystemWatchers.h"

#include "platform/dbus/LogindWatcher.h"
#include "platform/dbus/NetworkWatcher.h"
#include "platform/dbus/PowerProfileWatcher.h"
#include "platform/dbus/ScreenSaverWatcher.h"

namespace corvane {

std::vector<std::unique_ptr<LifecycleWatcher>> SystemWatchers::make() {
    std::vector<std::unique_ptr<LifecycleWatcher>> watchers;
    watchers.push_back(std::make_unique<LogindWatcher>(QDBusConnection::systemBus()));
    watchers.push_back(std::make_unique<ScreenSaverWatcher>(QDBusConnection::sessionBus()));
    watchers.push_back(std::make_unique<PowerProfileWatcher>(QDBusConnection::systemBus()));
    watchers.push_back(std::make_unique<NetworkWatcher>());
    return watchers;
}

} // namespace corvane
