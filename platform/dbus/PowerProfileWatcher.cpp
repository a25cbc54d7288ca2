/*
 * Turns the desktop's power profile property into low-power reports. watch() subscribes to
 * property changes before readProfile() asks for the present value, so a change between the two
 * steps is not missed, and both paths end in profileIs(). The static isPowerSaver() stands apart:
 * one blocking call on the given bus that needs no watcher object.
 */
#include "platform/dbus/PowerProfileWatcher.h"

#include <QDBusMessage>
#include <QDBusVariant>

namespace corvane {

PowerProfileWatcher::PowerProfileWatcher(QDBusConnection bus, QObject* parent)
    : BusWatcher(std::move(bus), parent) {}

bool PowerProfileWatcher::isPowerSaver(QDBusConnection bus) {
    if (!bus.isConnected())
        return false;
    QDBusMessage get =
        QDBusMessage::createMethodCall(serviceName, objectPath, propertiesInterface, QStringLiteral("Get"));
    get << interfaceName << activeProfile;
    const QDBusMessage reply = bus.call(get, QDBus::Block, launchTimeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage)
        return false;
    // Get wraps its value in a variant. A reply without arguments yields an invalid QVariant here,
    // which fails the type check and gives false.
    const QVariant profile = reply.arguments().value(0).value<QDBusVariant>().variant();
    return profile.typeId() == QMetaType::QString && profile.toString() == powerSaver;
}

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
    // PropertiesChanged may list a property as invalidated without its new value; only then is
    // another read needed.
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
