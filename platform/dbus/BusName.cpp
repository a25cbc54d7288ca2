/*
 * Asks the bus daemon for a well-known name in one blocking call and folds its numeric reply into
 * three answers.
 */
#include "platform/dbus/BusName.h"

#include <QDBusMessage>

namespace corvane {

namespace {

// From the D-Bus specification's RequestName.
constexpr uint doNotQueue = 0x4;
constexpr uint primaryOwner = 1;
constexpr uint exists = 3;
constexpr uint alreadyOwner = 4;

} // namespace

BusName::Answer BusName::request(QDBusConnection bus, const QString& name,
                                 std::chrono::milliseconds timeout) {
    if (!bus.isConnected())
        return Answer::noAnswer;
    auto message = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("RequestName"));
    // RequestName takes a string and a uint32, so the flag is a uint; an int would marshal as
    // another type.
    message << name << doNotQueue;
    const QDBusMessage reply = bus.call(message, QDBus::Block, static_cast<int>(timeout.count()));
    // An error or a timeout also comes back from call() as a message, just not of type
    // ReplyMessage.
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().size() != 1)
        return Answer::noAnswer;
    switch (reply.arguments().front().toUInt()) {
    case primaryOwner:
    case alreadyOwner:
        return Answer::granted;
    case exists:
        return Answer::ownedElsewhere;
    default:
        return Answer::noAnswer;
    }
}

} // namespace corvane
