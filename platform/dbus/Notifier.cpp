/*
 * Posts notes to the notification service and reacts to its signals, with each bus call going
 * through callService() and answered later from the event loop. Notes wait in m_pending until
 * m_capabilities is known, because send() must know whether bodies are read as markup. The answer
 * to a sent note stores its id and link in m_shown under the note's thread, where replacements,
 * clicks and closings look it up. A change of the service's owner empties both m_shown and
 * m_capabilities, so the next post asks again.
 */
#include "platform/dbus/Notifier.h"

#include "engine/base/Log.h"

#include <QDBusError>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusServiceWatcher>
#include <QDesktopServices>
#include <QProcess>
#include <QVariantMap>

#include <algorithm>

namespace corvane {

namespace {

// The service reads a body as markup when it says so; the note's texts are plain.
QString markupEscaped(const QString& text) {
    QString out;
    out.reserve(text.size());
    // One pass over the input, so the ampersands of inserted entities are not escaped again: "a<b
    // & c" becomes "a&lt;b &amp; c".
    for (const QChar c : text) {
        if (c == u'&')
            out += QStringLiteral("&amp;");
        else if (c == u'<')
            out += QStringLiteral("&lt;");
        else if (c == u'>')
            out += QStringLiteral("&gt;");
        else
            out += c;
    }
    return out;
}

// The bus has two errors for a name nobody owns; QDBusError has a type for the first, while the
// second is matched by its name.
bool isMissingService(const QDBusError& error) {
    return error.type() == QDBusError::ServiceUnknown ||
           error.name() == QLatin1String("org.freedesktop.DBus.Error.NameHasNoOwner");
}

// What an answer to the capabilities question says of notifications. Without a
// bus there is no service either; only a service that answers with an error
// refuses them.
NotifierStatus statusAfter(const QDBusError& error, const QDBusConnection& bus) {
    if (!error.isValid())
        return NotifierStatus::allowed;
    // The connection is checked too because a lost or never opened bus gives errors other than the
    // two for a missing service.
    if (isMissingService(error) || !bus.isConnected())
        return NotifierStatus::unavailable;
    return NotifierStatus::denied;
}

std::string text(const QString& string) {
    return string.toStdString();
}

} // namespace

Notifier::Desktop Notifier::Desktop::system() {
    return Desktop{
        .openUrl = [](const QUrl& url) { return QDesktopServices::openUrl(url); },
        .startProgram =
            [](const QString& program, const QStringList& arguments) {
                // Detached, so the settings program keeps running after this application quits.
                return QProcess::startDetached(program, arguments);
            },
        .currentDesktop = qEnvironmentVariable("XDG_CURRENT_DESKTOP"),
    };
}

Notifier::Notifier(QDBusConnection bus, Desktop desktop, QObject* parent)
    : QObject(parent)
    , m_bus(std::move(bus))
    , m_desktop(std::move(desktop)) {}

Notifier::~Notifier() = default;

void Notifier::start() {
    if (m_isStarted)
        return;
    m_isStarted = true;
    // Comes before any capabilities question, since the first watchService() clears
    // m_capabilities.
    watchService();
    // Naming the service makes the bus pass on only the signals its current owner
    // sends, so no other client can click our notifications for us.
    m_bus.connect(serviceName, objectPath, interfaceName, QStringLiteral("ActionInvoked"), this,
                  SLOT(actionInvoked(uint, QString)));
    m_bus.connect(serviceName, objectPath, interfaceName, QStringLiteral("NotificationClosed"), this,
                  SLOT(notificationClosed(uint, uint)));
}

void Notifier::refreshStatus(std::function<void(Status)> done) {
    // Follows the service without start(), so reading the status does not subscribe to clicks and
    // closings.
    watchService();
    readCapabilities([this, done = std::move(done)](const QDBusError& error) {
        // Assigned directly rather than through setStatus(): the caller learns the result from
        // `done`, and onStatusChange does not fire for it.
        m_status = statusAfter(error, m_bus);
        if (done)
            done(m_status);
    });
}

void Notifier::requestPermission(std::function<void(bool granted)> done) {
    start();
    readCapabilities([this, done = std::move(done)](const QDBusError& error) {
        const bool granted = !error.isValid();
        m_status = statusAfter(error, m_bus);
        if (granted)
            Log::app().info("Notifications allowed");
        else if (isMissingService(error))
            Log::app().info("Notifications unavailable: no notification service is running");
        else
            Log::app().error("Notification permission failed: " + text(error.message()));
        if (done)
            done(granted);
    });
}

void Notifier::post(const std::vector<AlertNote>& notes, bool sound) {
    if (notes.empty())
        return;
    start();
    // The sound choice is kept per note, as notes from several posts can wait in the same queue.
    for (const auto& note : notes)
        m_pending.push_back({note, sound});
    if (m_capabilities) {
        sendPending();
        return;
    }
    // A question is already on its way and its answer sends the whole queue: three posts made
    // meanwhile cause one GetCapabilities call, and their notes go out in the order posted.
    if (m_readingForPost)
        return;
    m_readingForPost = true;
    readCapabilities([this](const QDBusError& error) {
        // Cleared on failure as well, so that the next post can ask again instead of queueing
        // forever.
        m_readingForPost = false;
        if (error.isValid())
            dropPending(error);
        else
            sendPending();
    });
}

void Notifier::openSystemSettings() {
    // An unknown desktop gives no command, and a Desktop may leave startProgram empty; calling an
    // empty std::function would throw.
    if (const auto command = settingsCommand(m_desktop.currentDesktop); command && m_desktop.startProgram)
        m_desktop.startProgram(command->program, command->arguments);
}

std::optional<Notifier::Command> Notifier::settingsCommand(const QString& currentDesktop) {
    // The order of the names decides, not the order of the checks: in "ubuntu:GNOME" the first
    // name matches nothing and the second selects gnome-control-center.
    for (const auto& name : currentDesktop.split(u':', Qt::SkipEmptyParts)) {
        if (name.compare(u"GNOME", Qt::CaseInsensitive) == 0)
            return Command{QStringLiteral("gnome-control-center"), {QStringLiteral("notifications")}};
        if (name.compare(u"KDE", Qt::CaseInsensitive) == 0)
            return Command{QStringLiteral("systemsettings"), {QStringLiteral("kcm_notifications")}};
        if (name.compare(u"XFCE", Qt::CaseInsensitive) == 0)
            return Command{QStringLiteral("xfce4-notifyd-config"), {}};
    }
    return std::nullopt;
}

void Notifier::readCapabilities(std::function<void(const QDBusError&)> done) {
    callService(QStringLiteral("GetCapabilities"), {},
                [this, done = std::move(done)](QDBusPendingCallWatcher& call) {
                    // The typed reply also turns an answer with a different signature into an
                    // error, so value() below is a real string list.
                    const QDBusPendingReply<QStringList> reply = call;
                    if (reply.isError())
                        m_capabilities.reset();
                    else
                        m_capabilities = reply.value();
                    // Runs after m_capabilities is updated, because sendPending() may be called
                    // from here and send() reads it. A default QDBusError is not valid, which
                    // callers take as success.
                    done(reply.isError() ? reply.error() : QDBusError());
                });
}

void Notifier::callService(const QString& method, const QVariantList& arguments,
                           std::function<void(QDBusPendingCallWatcher&)> done) {
    auto message = QDBusMessage::createMethodCall(serviceName, objectPath, interfaceName, method);
    message.setArguments(arguments);
    // A connection that never reached the bus gives no call to wait for; its
    // failure is answered the same way, from the event loop.
    const QDBusPendingCall pending =
        m_bus.isConnected()
            ? m_bus.asyncCall(message)
            : QDBusPendingCall::fromError(
                  m_bus.lastError().isValid()
                      ? m_bus.lastError()
                      : QDBusError(QDBusError::Disconnected, QStringLiteral("Not connected to the bus")));
    auto* watcher = new QDBusPendingCallWatcher(pending, this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [done = std::move(done)](QDBusPendingCallWatcher* finished) {
                // The watcher is still emitting its signal here, so it may only be deleted later;
                // `done` must not keep the reference it gets.
                finished->deleteLater();
                done(*finished);
            });
}

void Notifier::sendPending() {
    // Taking the queue out first leaves m_pending empty, so no note is sent twice.
    for (const auto& pending : std::exchange(m_pending, {}))
        send(pending);
}

void Notifier::dropPending(const QDBusError& error) {
    // Logs once per dropped note, so that each one has an outcome in the log.
    for (size_t i = 0, count = std::exchange(m_pending, {}).size(); i < count; ++i)
        Log::app().error("Notification not sent: " + text(error.message()));
}

void Notifier::send(const PendingNote& pending) {
    const AlertNote& note = pending.note;
    const auto shown = m_shown.find(note.thread);
    // Zero asks for a new notification. If the thread's last one is still up as id 7, passing 7
    // makes the service replace it in place.
    const uint32_t replacesID = shown == m_shown.end() ? 0 : shown->second.id;

    QVariantMap hints{{QStringLiteral("desktop-entry"), desktopEntry}};
    if (pending.sound)
        hints.insert(QStringLiteral("sound-name"), soundName);
    else
        hints.insert(QStringLiteral("suppress-sound"), true);
    // Only a note with a link has anything to do when clicked.
    const QStringList actions = note.link ? QStringList{defaultAction, defaultActionLabel} : QStringList{};
    QString body = QString::fromStdString(note.body);
    // Escaping for a service that shows plain text would make the entities visible. The title is
    // passed as it is, since the protocol defines only the body as markup.
    if (m_capabilities && m_capabilities->contains(QStringLiteral("body-markup")))
        body = markupEscaped(body);

    // Order and integer types must match Notify's signature: the id is unsigned, the timeout
    // signed. The empty string means no icon, and -1 leaves the time on screen to the service.
    const QVariantList arguments{
        applicationName, replacesID, QString(),  QString::fromStdString(note.title), body,
        actions,         hints,      int32_t{-1}};
    // The note is captured by copy because the queue entry it refers to is gone before the answer
    // arrives.
    callService(QStringLiteral("Notify"), arguments, [this, note](QDBusPendingCallWatcher& call) {
        const QDBusPendingReply<uint32_t> reply = call;
        if (reply.isError()) {
            Log::app().error("Notification not sent: " + text(reply.error().message()));
            return;
        }
        // Overwrites the thread's earlier entry, so one thread has at most one id and its newest
        // link.
        m_shown[note.thread] = Shown{reply.value(), note.link};
        Log::app().info("Notified: " + note.title);
    });
}

void Notifier::actionInvoked(uint id, const QString&) {
    // Any action counts; the signal also reports other applications' notifications.
    const auto shown = std::find_if(m_shown.begin(), m_shown.end(),
                                    [&](const auto& entry) { return entry.second.id == id; });
    if (shown == m_shown.end() || !shown->second.link)
        return;
    const Url& link = *shown->second.link;
    // The desktop would pass other schemes to whichever handler is registered for them, so only
    // web links go further.
    if (!link.isWebLink()) {
        Log::app().notice("Notification link not opened: only http and https links open");
        return;
    }
    const QUrl url(QString::fromStdString(link.string()), QUrl::StrictMode);
    if (url.isValid() && m_desktop.openUrl)
        m_desktop.openUrl(url);
}

void Notifier::notificationClosed(uint id, uint) {
    // Closings of other applications' notifications match no entry. Once ours is erased, the next
    // note of its thread starts a new notification.
    std::erase_if(m_shown, [&](const auto& entry) { return entry.second.id == id; });
}

void Notifier::watchService() {
    // Has its own flag apart from m_isStarted, since refreshStatus() can get here before start()
    // does.
    if (m_isWatchingService)
        return;
    m_isWatchingService = true;
    // From here on the owner watcher keeps what is known of the service current.
    m_capabilities.reset();
    auto* ownerWatcher =
        new QDBusServiceWatcher(serviceName, m_bus, QDBusServiceWatcher::WatchForOwnerChange, this);
    connect(
        ownerWatcher, &QDBusServiceWatcher::serviceOwnerChanged, this,
        [this](const QString&, const QString&, const QString& newOwner) { serviceOwnerChanged(newOwner); });
}

void Notifier::serviceOwnerChanged(const QString& newOwner) {
    // Another service numbers its notifications afresh: an old id could name
    // someone else's notification, and the new service may read markup or not.
    m_shown.clear();
    m_capabilities.reset();
    // An empty owner means the name was given up. A new owner counts as allowed without being
    // asked; its capabilities are read at the next post.
    setStatus(newOwner.isEmpty() ? Status::unavailable : Status::allowed);
}

void Notifier::setStatus(Status status) {
    if (status == m_status)
        return;
    // Stored before the callback runs, so status() read inside it already gives the new value.
    m_status = status;
    if (onStatusChange)
        onStatusChange(status);
}

} // namespace corvane
