#include "platform/dbus/PowerProfileWatcher.h"

namespace corvane {

PowerProfileWatcher::PowerProfileWatcher(QDBusConnection bus, QObject* parent)
    : BusWatcher(std::move(bus), parent) {}

void PowerProfileWatcher::watch() {
    watchProperties(serviceName, objectPath, SLOT(propertiesChanged(QString, QVariantMap, QStringList)));
    readProfile();
}

void PowerProfileWatcher::readProfile() {
    readProperty(serviceName, objectPath, interfaceName, activeProfile,
                 [this](const QVariant& profile) { profileIs(profile); });
}

void PowerProfileWatcher::propertiesChanged(const QString& interface, const QVariantMap& changed,
                                            const QStringList& invalidated) {
    if (interface != interfaceName)
        return;
    const auto profile = changed.find(activeProfile);
    if (profile != changed.end())
        profileIs(*profile);
    else if (invalidated.contains(activeProfile))
        readProfile();
}

void PowerProfileWatcher::profileIs(const QVariant& profile) {
    if (profile.typeId() == QMetaType::QString)
        reports().lowPower(profile.toString() == powerSaver);
}

} // namespace corvane
