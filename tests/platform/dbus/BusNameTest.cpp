/*
 * Asks for one bus name from two connections of the same process and checks who gets it, by the
 * answer and by the owner the bus itself reports. The session bus connection serves as the
 * onlooker, while connections called "first" and "second" compete. A further case asks over a
 * connection that could not be made.
 */
#include "platform/dbus/BusName.h"

#include "tests/support/QtEventLoop.h"
#include "tests/support/dbus/BusEventLoop.h"

#include <QDBusConnectionInterface>

#include <gtest/gtest.h>

#include <chrono>

namespace corvane {
namespace {

using namespace std::chrono_literals;

const QString name = QStringLiteral("com.corvane.test.OneCopy");

class BusNameTest : public ::testing::Test {
protected:
    BusNameTest() { testing::busTestApplication(); }
    ~BusNameTest() override {
        // QtDBus keeps a connection under its name until told to drop it, and connectToBus returns
        // the kept one for a known name. Without this, "second" could still be connected when the
        // next test opens it on an address where no bus listens.
        for (const QString& connection : {QStringLiteral("first"), QStringLiteral("second")})
            QDBusConnection::disconnectFromBus(connection);
    }

    static QString owner() { return QDBusConnection::sessionBus().interface()->serviceOwner(name).value(); }
};

TEST_F(BusNameTest, TheFirstConnectionKeepsTheNameAndNoneQueuesForIt) {
    QDBusConnection second =
        QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("second"));
    ASSERT_TRUE(second.isConnected());
    {
        // The block ends this object's life before the disconnect below: a connection closes when
        // its last QDBusConnection object is gone.
        QDBusConnection first =
            QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("first"));
        ASSERT_TRUE(first.isConnected());
        EXPECT_EQ(BusName::request(first, name, 10s), BusName::Answer::granted);
        // The holder asking again is granted the name again, not told that it is taken.
        EXPECT_EQ(BusName::request(first, name, 10s), BusName::Answer::granted);
        EXPECT_EQ(BusName::request(second, name, 10s), BusName::Answer::ownedElsewhere);
        EXPECT_EQ(owner(), first.baseService());
    }

    // Gone, the first connection leaves the name to nobody: the second did not
    // wait in line for it, but gets it when it asks again.
    QDBusConnection::disconnectFromBus(QStringLiteral("first"));
    // The bus gives the name up once it has noticed the closed connection, so this waits instead
    // of asking at once.
    ASSERT_TRUE(testing::runEventsUntil(
        [] { return !QDBusConnection::sessionBus().interface()->isServiceRegistered(name).value(); }, 10000));
    EXPECT_EQ(BusName::request(second, name, 10s), BusName::Answer::granted);
    EXPECT_EQ(owner(), second.baseService());
}

TEST_F(BusNameTest, NoBusGivesNoAnswer) {
    const QDBusConnection nowhere = QDBusConnection::connectToBus(
        QStringLiteral("unix:path=/nonexistent/corvane-bus"), QStringLiteral("second"));
    EXPECT_FALSE(nowhere.isConnected());
    EXPECT_EQ(BusName::request(nowhere, name, 10s), BusName::Answer::noAnswer);
}

} // namespace
} // namespace corvane
