#include "platform/dbus/Notifier.h"
#include "tests/support/LogCapture.h"
#include "tests/support/dbus/BusEventLoop.h"
#include "tests/support/dbus/StandInNotificationService.h"

#include <QCoreApplication>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDeadlineTimer>

#include <gtest/gtest.h>

namespace corvane {
namespace {

using testing::runEventsUntil;
using testing::settle;
using testing::StandInNotificationService;

// Title and body are fixed, so tests can compare against literals. The thread, not the id, decides
// what a later note replaces: "a@100" and "a@200" share thread "a", and the second replaces the
// first.
AlertNote note(const std::string& id, const std::string& thread,
               std::optional<std::string> link = std::nullopt) {
    return AlertNote{
        .id = id,
        .title = "Wicket · IND v AUS",
        .body = "Kohli c Smith b Cummins 82 · IND 245/4",
        .thread = thread,
        .link = link ? Url::parse(*link) : std::nullopt,
    };
}

// The notifier's callbacks point back into this fixture. Tests therefore hold the notifier as a
// local, which is gone before the fixture is.
class NotifierTest : public ::testing::Test {
protected:
    // Qt needs an application object to deliver D-Bus replies and signals, so it has to exist
    // before a test opens its first connection.
    void SetUp() override { testing::busTestApplication(); }

    // Both callbacks report success, so the notifier carries on as if the link had opened or the
    // program had started.
    Notifier::Desktop recordingDesktop(QString currentDesktop = {}) {
        return Notifier::Desktop{
            .openUrl =
                [this](const QUrl& url) {
                    opened.push_back(url.toString().toStdString());
                    return true;
                },
            .startProgram =
                [this](const QString& program, const QStringList& arguments) {
                    started.push_back(Notifier::Command{program, arguments});
                    return true;
                },
            .currentDesktop = std::move(currentDesktop),
        };
    }

    // Turns the callback into a return value by running events until it has answered. On a timeout
    // the expectation fails and unknown is returned, so the caller still gets a value to go on
    // with.
    Notifier::Status refreshed(Notifier& notifier) {
        std::optional<Notifier::Status> answer;
        notifier.refreshStatus([&](Notifier::Status status) { answer = status; });
        EXPECT_TRUE(runEventsUntil([&] { return answer.has_value(); }));
        return answer.value_or(Notifier::Status::unknown);
    }

    // Works like refreshed(). A timeout also yields false, but the expectation inside still fails,
    // so a missing answer cannot pass for a refusal.
    bool granted(Notifier& notifier) {
        std::optional<bool> answer;
        notifier.requestPermission([&](bool granted) { answer = granted; });
        EXPECT_TRUE(runEventsUntil([&] { return answer.has_value(); }));
        return answer.value_or(false);
    }

    // Posts and waits until the stand-in has seen `count` Notify calls in all and
    // the notifier has logged the outcome of each note.
    void post(StandInNotificationService& service, Notifier& notifier, std::vector<AlertNote> notes,
              bool sound, size_t count) {
        // Taken before posting, because the log already holds lines from earlier posts: with 1
        // record there and 2 notes to send, the wait below ends at 3.
        const size_t outcomes = logs.records().size() + notes.size();
        notifier.post(notes, sound);
        // Both conditions are needed. The service sees a call before the notifier has handled the
        // reply, and a test that went on at that point could post or click before the notifier
        // knows the notification's id.
        ASSERT_TRUE(runEventsUntil(
            [&] { return service.calls().size() >= count && logs.records().size() >= outcomes; }));
        // The wait also ends when there are too many calls, so the exact number is checked here. A
        // fatal failure leaves only this helper, which is why callers wrap it in
        // ASSERT_NO_FATAL_FAILURE.
        ASSERT_EQ(service.calls().size(), count);
    }

    // Counts whole-line matches since the start of the test, so a loop has to compare the count
    // before and after its step.
    size_t logged(const std::string& message) const {
        const auto messages = logs.messages(LogCategory::app);
        return static_cast<size_t>(std::count(messages.begin(), messages.end(), message));
    }

    testing::LogCapture logs;
    std::vector<std::string> opened;
    std::vector<Notifier::Command> started;
};

TEST_F(NotifierTest, StatusFollowsThePresenceOfTheService) {
    using Status = Notifier::Status;
    // Constructed but not yet registered, so the bus has no notification service during the first
    // part.
    StandInNotificationService service;
    Notifier notifier(QDBusConnection::sessionBus(), recordingDesktop());
    std::vector<Status> reported;
    notifier.onStatusChange = [&](Status status) {
        reported.push_back(status);
    };
    EXPECT_EQ(notifier.status(), Status::unknown);

    // No service: nothing was declined, there is nobody to ask.
    EXPECT_EQ(refreshed(notifier), Status::unavailable);
    // With nobody to ask, the request ends in false and leaves the status at unavailable rather
    // than at some form of refusal.
    EXPECT_FALSE(granted(notifier));
    EXPECT_EQ(notifier.status(), Status::unavailable);
    // One line in all: the status read before it logs nothing, the permission request does.
    EXPECT_EQ(logs.messages(LogCategory::app),
              std::vector<std::string>{"Notifications unavailable: no notification service is running"});

    // From the first read on, the service coming and going is followed
    // without asking it anything.
    ASSERT_TRUE(service.registerService());
    ASSERT_TRUE(runEventsUntil([&] { return !reported.empty(); }));
    // A single entry, although the status has moved twice by now: from unknown to unavailable as
    // an answer, then to allowed when the service appeared.
    EXPECT_EQ(reported, std::vector<Status>{Status::allowed});
    EXPECT_EQ(notifier.status(), Status::allowed);
    EXPECT_EQ(service.capabilityReads(), 0);
    EXPECT_EQ(refreshed(notifier), Status::allowed);
    EXPECT_TRUE(granted(notifier));
    EXPECT_EQ(logs.messages(LogCategory::app).back(), "Notifications allowed");
    // Asking for permission must not show a notification.
    EXPECT_TRUE(service.calls().empty());

    service.unregisterService();
    ASSERT_TRUE(runEventsUntil([&] { return reported.size() == 2; }));
    EXPECT_EQ(reported.back(), Status::unavailable);
    EXPECT_EQ(notifier.status(), Status::unavailable);
    EXPECT_EQ(refreshed(notifier), Status::unavailable);
    // The answers to reads and requests went to their askers only.
    EXPECT_EQ(reported.size(), 2u);
}

TEST_F(NotifierTest, WithoutTheServiceOrABusNothingIsSentAndAFailureIsLogged) {
    {
        SCOPED_TRACE("no service");
        Notifier notifier(QDBusConnection::sessionBus(), recordingDesktop());
        notifier.post({note("a@1", "a"), note("b@1", "b")}, false);
        // Two notes give two lines, because a failure is reported per note and not once per post.
        ASSERT_TRUE(runEventsUntil([&] { return logs.messages(LogCategory::app).size() == 2; }));
        for (const auto& message : logs.messages(LogCategory::app))
            EXPECT_TRUE(message.starts_with("Notification not sent: ")) << message;
        EXPECT_EQ(notifier.status(), Notifier::Status::unknown); // posting reads no permission
    }
    {
        SCOPED_TRACE("no bus");
        // Hides the fixture's capture, which already holds the two lines of the first part. The
        // count of 1 below needs an empty start.
        testing::LogCapture logs;
        // A socket path that does not exist gives a connection object that is simply not
        // connected. The assertion below makes sure of that before the notifier gets it.
        const auto nowhere = QDBusConnection::connectToBus(
            QStringLiteral("unix:path=/nonexistent/corvane-bus"), QStringLiteral("nowhere"));
        ASSERT_FALSE(nowhere.isConnected());
        Notifier notifier(nowhere, recordingDesktop());
        EXPECT_FALSE(granted(notifier));
        // Without a bus there is no service either.
        EXPECT_EQ(notifier.status(), Notifier::Status::unavailable);
        ASSERT_EQ(logs.records().size(), 1u);
        EXPECT_EQ(logs.records()[0].level, LogLevel::error);
        EXPECT_TRUE(logs.records()[0].message.starts_with("Notification permission failed: "))
            << logs.records()[0].message;
        EXPECT_EQ(refreshed(notifier), Notifier::Status::unavailable);
        // Qt keeps a named connection until it is dropped by name; leaving the scope is not
        // enough.
        QDBusConnection::disconnectFromBus(QStringLiteral("nowhere"));
    }
}

TEST_F(NotifierTest, PostsEachNoteWithItsTextsAndTheSoundHintOrSilence) {
    // The actions are a flat list of key and label pairs, so a link yields the two strings
    // "default" and "Open", and no link yields an empty list.
    struct Row {
        const char* name;
        bool sound;
        std::optional<std::string> link;
        QStringList actions;
    };
    const Row rows[] = {
        {"sound and a link", true, "https://example.com/match/1", {"default", "Open"}},
        {"silent without a link", false, std::nullopt, {}},
    };
    StandInNotificationService service;
    ASSERT_TRUE(service.registerService());
    // Runs on across the rows because they share one service: the first row waits for call 1, the
    // second for call 2.
    size_t count = 0;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        Notifier notifier(QDBusConnection::sessionBus(), recordingDesktop());
        auto posted = note("m1@700000000", std::string("m-") + row.name, row.link);
        ASSERT_NO_FATAL_FAILURE(post(service, notifier, {posted}, row.sound, ++count));

        const auto& call = service.calls().back();
        EXPECT_EQ(call.appName, "Lumaro");
        // Zero asks for a new notification instead of replacing one.
        EXPECT_EQ(call.replacesID, 0u);
        EXPECT_EQ(call.appIcon, "");
        EXPECT_EQ(call.summary, "Wicket · IND v AUS");
        EXPECT_EQ(call.body, "Kohli c Smith b Cummins 82 · IND 245/4");
        EXPECT_EQ(call.actions, row.actions);
        // Minus one leaves the display time to the service.
        EXPECT_EQ(call.timeout, -1);
        EXPECT_EQ(call.hints.value("desktop-entry").toString(), "com.corvane.app");
        // The two hints exclude each other: a note with sound names one, a silent note asks the
        // service to suppress its own. Checking that the other hint is absent keeps a service from
        // getting contradictory wishes.
        if (row.sound) {
            EXPECT_EQ(call.hints.value("sound-name").toString(), "message-new-instant");
            EXPECT_FALSE(call.hints.contains("suppress-sound"));
        } else {
            EXPECT_TRUE(call.hints.value("suppress-sound").toBool());
            EXPECT_FALSE(call.hints.contains("sound-name"));
        }
        // The log carries the title but not the body.
        EXPECT_EQ(logs.messages(LogCategory::app).back(), "Notified: Wicket · IND v AUS");
    }
}

TEST_F(NotifierTest, NotesGoOutInOrderAndTheirBodyIsEscapedOnlyForAMarkupService) {
    struct Row {
        const char* name;
        QStringList capabilities;
        QString body;
    };
    // Both rows send the same body. With "body-markup" among the capabilities, & becomes &amp;, <
    // becomes &lt; and > becomes &gt;; without it the text must go out untouched, or the user
    // would read the entities.
    const Row rows[] = {
        {"plain text service", {"body", "actions"}, "R&D <b>won</b> > 2"},
        {"markup service", {"body", "body-markup", "actions"}, "R&amp;D &lt;b&gt;won&lt;/b&gt; &gt; 2"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Capabilities are fixed at construction, so each row needs its own service.
        StandInNotificationService service(row.capabilities);
        ASSERT_TRUE(service.registerService());
        Notifier notifier(QDBusConnection::sessionBus(), recordingDesktop());
        auto first = note("a@1", "a");
        first.title = "Goal · R&D <FC>";
        first.body = "R&D <b>won</b> > 2";
        ASSERT_NO_FATAL_FAILURE(
            post(service, notifier, {first, note("b@1", "b"), note("c@1", "c")}, false, 3));
        EXPECT_EQ(service.calls()[0].summary, "Goal · R&D <FC>"); // a title is never markup
        EXPECT_EQ(service.calls()[0].body, row.body);
        EXPECT_EQ(service.calls()[1].id, 2u);
        EXPECT_EQ(service.calls()[2].id, 3u);
        // Three notes cost one capability read: the answer is asked for once and reused for the
        // rest.
        EXPECT_EQ(service.capabilityReads(), 1);
        // Gives up the bus name so that the next row's service can register it.
        service.unregisterService();
    }
}

TEST_F(NotifierTest, EmptyPostTouchesNothing) {
    StandInNotificationService service;
    ASSERT_TRUE(service.registerService());
    Notifier notifier(QDBusConnection::sessionBus(), recordingDesktop());
    notifier.post({}, true);
    // The status read is the first thing the service hears of.
    EXPECT_EQ(refreshed(notifier), Notifier::Status::allowed);
    // The refresh accounts for this one read, so the empty post made none.
    EXPECT_EQ(service.capabilityReads(), 1);
    EXPECT_TRUE(service.calls().empty());
    EXPECT_TRUE(logs.records().empty());
}

TEST_F(NotifierTest, ABusyItemReplacesItsNotificationUntilItIsClosed) {
    // Held by pointer so that the service can be replaced halfway while the same notifier lives
    // on.
    auto service = std::make_unique<StandInNotificationService>();
    ASSERT_TRUE(service->registerService());
    Notifier notifier(QDBusConnection::sessionBus(), recordingDesktop());

    ASSERT_NO_FATAL_FAILURE(post(*service, notifier, {note("a@100", "a")}, false, 1));
    EXPECT_EQ(service->calls()[0].replacesID, 0u);
    ASSERT_NO_FATAL_FAILURE(post(*service, notifier, {note("a@200", "a"), note("b@200", "b")}, false, 3));
    // The first note of thread "a" was given id 1, so its successor names 1. Thread "b" has
    // nothing on screen yet and names 0.
    EXPECT_EQ(service->calls()[1].replacesID, 1u);
    EXPECT_EQ(service->calls()[2].replacesID, 0u);

    // Once the user dismissed it, the item's next note stands on its own.
    service->closeNotification(1);
    // The notifier learns of the closing by signal. Without this wait the next post could still
    // name the closed id 1.
    settle({service->connection()});
    ASSERT_NO_FATAL_FAILURE(post(*service, notifier, {note("a@300", "a"), note("b@300", "b")}, false, 5));
    EXPECT_EQ(service->calls()[3].replacesID, 0u);
    // Closing one notification forgets that one alone: "b" still replaces its own, id 2.
    EXPECT_EQ(service->calls()[4].replacesID, 2u);

    // A new service numbers afresh: an old id could be another application's notification.
    service->unregisterService();
    service = std::make_unique<StandInNotificationService>();
    ASSERT_TRUE(service->registerService());
    // Gives the notifier time to see the name change hands and drop the ids of the old service.
    settle({service->connection()});
    ASSERT_NO_FATAL_FAILURE(post(*service, notifier, {note("b@400", "b")}, false, 1));
    EXPECT_EQ(service->calls()[0].replacesID, 0u);
    // The new service is asked for its capabilities itself; what the old one answered does not
    // carry over.
    EXPECT_EQ(service->capabilityReads(), 1);
}

TEST_F(NotifierTest, AClickOpensTheLinkOnlyWhenItIsHttpOrHttps) {
    // A row says separately whether the link opens and whether a refusal is logged, because a note
    // without a link does neither.
    struct Row {
        const char* name;
        std::optional<std::string> link;
        bool opens;
        bool logs;
    };
    const Row rows[] = {
        {"https", "https://example.com/match/1?tab=live", true, false},
        {"http", "http://example.com/match/2", true, false},
        {"a file", "file:///etc/passwd", false, true},
        {"another scheme", "x-handler:run?cmd=1", false, true},
        {"no link", std::nullopt, false, false},
    };
    StandInNotificationService service;
    ASSERT_TRUE(service.registerService());
    size_t count = 0;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string refusal = "Notification link not opened: only http and https links open";
        // Earlier rows may have logged the same refusal, so this row is judged by the increase.
        const size_t refusals = logged(refusal);
        opened.clear();
        Notifier notifier(QDBusConnection::sessionBus(), recordingDesktop());
        ASSERT_NO_FATAL_FAILURE(post(service, notifier, {note("x@1", row.name, row.link)}, false, ++count));

        service.clickNotification(service.calls().back().id);
        // Three rows expect that nothing opens, which leaves no condition to wait for. Events run
        // until the click has had its chance to arrive.
        settle({service.connection()});
        // The link has to come through unchanged, query included.
        const auto expected = row.opens ? std::vector<std::string>{*row.link} : std::vector<std::string>{};
        EXPECT_EQ(opened, expected);
        EXPECT_EQ(logged(refusal), refusals + (row.logs ? 1 : 0));
    }
}

TEST_F(NotifierTest, OnlyTheServiceClicksOnlyOurNotifications) {
    StandInNotificationService service;
    ASSERT_TRUE(service.registerService());
    Notifier notifier(QDBusConnection::sessionBus(), recordingDesktop());
    // Started twice on purpose: if the second start subscribed to the signals again, the one click
    // at the end would open the link twice.
    notifier.start();
    notifier.start();
    ASSERT_NO_FATAL_FAILURE(post(service, notifier, {note("a@1", "a", "https://example.com/a")}, false, 1));
    const uint ours = service.calls()[0].id;

    // Another client cannot click for the service.
    const QString forgerName = QStringLiteral("forger");
    {
        // A connection of its own has a different sender name on the bus. Path, interface, signal
        // name and notification id all match the real thing, so the sender is the one difference
        // the notifier can go by.
        auto forger = QDBusConnection::connectToBus(QDBusConnection::SessionBus, forgerName);
        auto signal = QDBusMessage::createSignal(Notifier::objectPath, Notifier::interfaceName,
                                                 QStringLiteral("ActionInvoked"));
        signal << ours << QStringLiteral("default");
        ASSERT_TRUE(forger.send(signal));
        settle({forger});
    }
    // Done after the inner block so that no copy of the connection is still around when its name
    // is dropped.
    QDBusConnection::disconnectFromBus(forgerName);
    // Nor does a click on another application's notification open anything.
    service.clickNotification(ours + 100);
    settle({service.connection()});
    EXPECT_TRUE(opened.empty());

    // Any action of the service counts, once per click however often start() ran.
    service.clickNotification(ours, QStringLiteral("other"));
    settle({service.connection()});
    EXPECT_EQ(opened, std::vector<std::string>{"https://example.com/a"});
}

TEST_F(NotifierTest, ARefusedNoteIsLoggedAndDropped) {
    StandInNotificationService service;
    ASSERT_TRUE(service.registerService());
    service.refuseWith(QStringLiteral("Too many notifications"));
    Notifier notifier(QDBusConnection::sessionBus(), recordingDesktop());
    ASSERT_NO_FATAL_FAILURE(post(service, notifier, {note("a@1", "a")}, false, 1));
    EXPECT_EQ(logs.records()[0].level, LogLevel::error);
    EXPECT_EQ(logs.records()[0].message, "Notification not sent: Too many notifications");

    // Nothing is shown, so the item's next note does not try to replace it.
    service.refuseWith({});
    ASSERT_NO_FATAL_FAILURE(post(service, notifier, {note("a@2", "a")}, false, 2));
    EXPECT_EQ(service.calls()[1].replacesID, 0u);
}

TEST_F(NotifierTest, OpensTheNotificationSettingsOfTheDesktopInUse) {
    using Command = Notifier::Command;
    struct Row {
        const char* desktop;
        std::optional<Command> command;
    };
    const Command gnome{"gnome-control-center", {"notifications"}};
    // The desktop name can be a colon-separated list, so "ubuntu:GNOME" has to find the GNOME
    // entry. An unknown or empty name has no command.
    const Row rows[] = {
        {"GNOME", gnome},
        {"ubuntu:GNOME", gnome},
        {"KDE", Command{"systemsettings", {"kcm_notifications"}}},
        {"XFCE", Command{"xfce4-notifyd-config", {}}},
        {"sway", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.desktop);
        // Checks the mapping on its own first, then that openSystemSettings() starts just that
        // command, or nothing when there is none.
        EXPECT_EQ(Notifier::settingsCommand(QString::fromUtf8(row.desktop)), row.command);
        started.clear();
        Notifier notifier(QDBusConnection::sessionBus(), recordingDesktop(QString::fromUtf8(row.desktop)));
        notifier.openSystemSettings();
        const auto expected = row.command ? std::vector<Command>{*row.command} : std::vector<Command>{};
        EXPECT_EQ(started, expected);
    }
}

} // namespace
} // namespace corvane
