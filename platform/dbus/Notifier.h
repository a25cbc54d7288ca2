#pragma once

#include "engine/system/AlertNote.h"
#include "engine/system/AlertNotifier.h"
#include "engine/system/NotifierStatus.h"

#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariantList>

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

class QDBusError;
class QDBusPendingCallWatcher;

namespace corvane {

// The application's one link to the desktop's notification service
// (org.freedesktop.Notifications on the session bus): it reads whether
// notifications can be shown, posts the alert planner's notes and opens a note's
// link when the user clicks it. The desktop has no permission step: a service on
// the bus counts as allowed, none (or no bus) as unavailable, a service that
// answers with an error as denied, and asking answers at once. From its first
// status read, permission request or start() on, it follows the service coming
// and going and reports each change of status() through onStatusChange.
//
// Lives on the main thread; every operation and callback runs there, and no call
// waits for the bus. Answers still on their way when the notifier is destroyed
// are dropped. Failures are logged (category app) and never retried.
class Notifier : public QObject, public AlertNotifier {
    Q_OBJECT

public:
    // What the notifier hands to the desktop: the system's by default, recorders in tests.
    struct Desktop {
        std::function<bool(const QUrl&)> openUrl; // with the default browser or handler
        std::function<bool(const QString& program, const QStringList& arguments)> startProgram;
        QString currentDesktop; // as in XDG_CURRENT_DESKTOP: names joined by ":"

        static Desktop system();
    };

    static inline const QString serviceName = QStringLiteral("org.freedesktop.Notifications");
    static inline const QString objectPath = QStringLiteral("/org/freedesktop/Notifications");
    static inline const QString interfaceName = QStringLiteral("org.freedesktop.Notifications");
    // The name a notification shows as its sender, and the desktop entry that
    // notification settings know the application by.
    static inline const QString applicationName = QStringLiteral("Lumaro");
    static inline const QString desktopEntry = QStringLiteral("com.corvane.app");
    // The freedesktop sound theme's name for an incoming message.
    static inline const QString soundName = QStringLiteral("message-new-instant");
    // The action a click on the notification itself invokes, and its label.
    static inline const QString defaultAction = QStringLiteral("default");
    static inline const QString defaultActionLabel = QStringLiteral("Open");

    // Touches neither the bus nor the service; status() is unknown.
    explicit Notifier(QDBusConnection bus = QDBusConnection::sessionBus(),
                      Desktop desktop = Desktop::system(), QObject* parent = nullptr);
    ~Notifier() override;

    Status status() const override { return m_status; }
    bool isStarted() const override { return m_isStarted; }

    // Listens, once, for clicks on this application's notifications and for their
    // closing, and follows the service; later calls do nothing. post() and
    // requestPermission() call it.
    void start() override;

    // Asks the service for its capabilities: allowed when it answers, unavailable
    // when there is none, denied when it fails. Stores the answer in status() and
    // hands it to `done`; from then on the service is followed.
    void refreshStatus(std::function<void(Status)> done) override;

    // start(), then the same question. Hands `done` whether notifications can be
    // shown and logs "Notifications allowed", or that no notification service is
    // running; any other failure is logged as such. status() becomes as above.
    void requestPermission(std::function<void(bool granted)> done) override;

    // Posts each note, in order, with the desktop's message sound or silenced. A
    // note of an item whose earlier notification is still up replaces it. Nothing
    // happens for an empty list (not even start()). The first post asks for the
    // service's capabilities first; each note's outcome is logged.
    void post(const std::vector<AlertNote>& notes, bool sound) override;

    // Best effort: opens the notification settings of the desktop in use (GNOME,
    // KDE Plasma, Xfce); does nothing on any other desktop or when that fails.
    void openSystemSettings() override;

    // The program and arguments that open the notification settings of the first
    // desktop named in `currentDesktop` that has them; absent when none does.
    struct Command {
        QString program;
        QStringList arguments;
        bool operator==(const Command&) const = default;
    };
    static std::optional<Command> settingsCommand(const QString& currentDesktop);

private Q_SLOTS:
    void actionInvoked(uint id, const QString& actionKey);
    void notificationClosed(uint id, uint reason);

private:
    struct PendingNote {
        AlertNote note;
        bool sound = false;
    };
    // A notification of ours that the service still shows, by the thread of its note.
    struct Shown {
        uint32_t id = 0;
        std::optional<Url> link;
    };

    void readCapabilities(std::function<void(const QDBusError&)> done);
    // Calls `method` of the service; `done` gets the finished call on the main
    // thread, unless the notifier is gone by then.
    void callService(const QString& method, const QVariantList& arguments,
                     std::function<void(QDBusPendingCallWatcher&)> done);
    void sendPending();
    void dropPending(const QDBusError& error);
    void send(const PendingNote& pending);
    void watchService();
    void serviceOwnerChanged(const QString& newOwner);
    void setStatus(Status status);

    QDBusConnection m_bus;
    Desktop m_desktop;
    Status m_status = Status::unknown;
    bool m_isStarted = false;
    bool m_isWatchingService = false;
    // Known once the service has answered; a body is escaped when it reads markup.
    std::optional<QStringList> m_capabilities;
    bool m_readingForPost = false;
    std::vector<PendingNote> m_pending;
    std::map<std::string, Shown> m_shown;
};

} // namespace corvane
