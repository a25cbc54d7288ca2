#include "tests/app/window/NotchControllerFixture.h"

#include "app/settings/AlertsTab.h"
#include "platform/dbus/Notifier.h"
#include "tests/support/QtEventLoop.h"
#include "tests/support/dbus/BusEventLoop.h"
#include "tests/support/dbus/StandInNotificationService.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

// The controller's notifications through the real notifier to a stand-in
// notification service on the private bus.
namespace corvane::windowtest {
namespace {

using testing::runEventsFor;
using testing::runEventsUntil;
using testing::StandInNotificationService;

// Its item id is that of the item deliverWicket() sends, and its kind is the one ready() ticks, so
// the two must change together.
const ItemChange wicket{"a", ChangeKind("cricket.wicket"), true, "WICKET", "Smith out"};

class NotificationsHookupTest : public NotchControllerTest {
protected:
    NotificationsHookupTest() {
        testing::busTestApplication();
        notifierMaker = [] {
            return std::make_unique<Notifier>(QDBusConnection::sessionBus());
        };
        // EXPECT rather than ASSERT: an ASSERT returns from the function, which a constructor does
        // not allow.
        EXPECT_TRUE(service.registerService());
    }
    ~NotificationsHookupTest() override { service.unregisterService(); }

    NotchController& ready(bool demo, bool notifications = true) {
        return running([demo, notifications](AppSettings& settings) {
            settings.setShowSports(false);
            settings.setShowMarkets(false);
            settings.setDemoMode(demo);
            settings.setNotificationsEnabled(notifications);
            settings.setNotifyKinds({"cricket.wicket"});
        });
    }

    // Item and change arrive in one update, so the item the change names is there to supply the
    // "Alpha" that the desktop summary must contain.
    void deliverWicket() {
        deliver({.items = {tickerItem("a", "sports", "Alpha")},
                 .changes = {wicket},
                 .state = FeedPresentation::State::loaded});
    }

    StandInNotificationService service;
};

TEST_F(NotificationsHookupTest, AChangeOfATickedKindReachesTheDesktop) {
    ready(false);
    deliverWicket();
    ASSERT_TRUE(runEventsUntil([&] { return service.calls().size() == 1; }));
    const StandInNotificationService::Call& call = service.calls()[0];
    EXPECT_EQ(call.appName, QStringLiteral("Lumaro"));
    EXPECT_TRUE(call.summary.contains(QStringLiteral("Alpha"))) << call.summary.toStdString();
}

TEST_F(NotificationsHookupTest, DemoModesEventsNeverReachTheDesktop) {
    ready(true);
    deliverWicket();
    // An absence cannot be waited for, so the loop runs for 300 ms to give an unwanted call time
    // to arrive before the list is checked.
    runEventsFor(300);
    EXPECT_TRUE(service.calls().empty());
}

TEST_F(NotificationsHookupTest, TheTestNotificationReadsAsItShould) {
    // Demo mode is on here, which holds back changes but not the test notification the user asks
    // for.
    NotchController& notch = ready(true);
    notch.settingsModel().onTestNotification();
    ASSERT_TRUE(runEventsUntil([&] { return service.calls().size() == 1; }));
    const StandInNotificationService::Call& call = service.calls()[0];
    EXPECT_EQ(call.summary, QStringLiteral("Lumaro"));
    EXPECT_EQ(call.body, QStringLiteral("Notifications are on. Each change you tick sends one like this."));
}

TEST_F(NotificationsHookupTest, WithoutAServiceNothingIsDeclinedAndTheAlertsTabFollowsItsComingAndGoing) {
    // Undoes the fixture's registration before the controller runs, so the notifier starts on a
    // bus without a service.
    service.unregisterService();
    NotchController& notch = ready(false, false);
    const AlertsTab tab(notch.settingsModel());
    const std::string missing = "No notification service is running.";

    // Switched on with no service on the bus: it stays off and says why, with
    // no button to system settings that have nothing to turn on.
    notch.settingsModel().onSetNotifications(true);
    ASSERT_TRUE(runEventsUntil([&] { return tab.statusLine().has_value(); }));
    EXPECT_EQ(tab.statusLine(), missing);
    EXPECT_FALSE(tab.offersSystemSettings());
    EXPECT_FALSE(notch.settings().notificationsEnabled());

    // The service starts while the tab is shown: the sentence goes, and the
    // switch turns on.
    ASSERT_TRUE(service.registerService());
    ASSERT_TRUE(runEventsUntil([&] { return !tab.statusLine().has_value(); }));
    // The service coming back clears the sentence but does not repeat the earlier request;
    // notifications go on only when asked for again.
    notch.settingsModel().onSetNotifications(true);
    ASSERT_TRUE(runEventsUntil([&] { return notch.settings().notificationsEnabled(); }));
    EXPECT_EQ(tab.statusLine(), "Allowed.");
    EXPECT_TRUE(tab.canSendTest());

    // It goes again: the tab says so at once, and the user's choice stays.
    service.unregisterService();
    ASSERT_TRUE(runEventsUntil([&] { return tab.statusLine() == missing; }));
    EXPECT_FALSE(tab.canSendTest());
    EXPECT_TRUE(notch.settings().notificationsEnabled());
}

} // namespace
} // namespace corvane::windowtest
