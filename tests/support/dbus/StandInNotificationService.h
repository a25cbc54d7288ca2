#pragma once

#include <QDBusConnection>
#include <QDBusContext>
#include <QObject>
#include <QStringList>
#include <QVariantMap>

#include <vector>

namespace corvane::testing {

// A notification service for tests, on a bus connection of its own: it records
// each Notify call, answers with ids counting from 1 (or the id it replaces), and
// sends ActionInvoked and NotificationClosed when asked. Main thread only.
class StandInNotificationService : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

public:
    struct Call {
        QString appName;
        uint replacesID = 0;
        QString appIcon;
        QString summary;
        QString body;
        QStringList actions;
        QVariantMap hints;
        int timeout = 0;
        uint id = 0; // the id answered
    };

    explicit StandInNotificationService(QStringList capabilities = {QStringLiteral("body"),
                                                                    QStringLiteral("actions")});
    ~StandInNotificationService() override;

    // Takes the service name (and leaves it); true when the bus granted it.
    bool registerService();
    void unregisterService();

    void clickNotification(uint id, const QString& action = QStringLiteral("default"));
    void closeNotification(uint id, uint reason = 2);
    // The next Notify calls fail with this message (until cleared with an empty text).
    void refuseWith(const QString& message) { m_refusal = message; }

    const std::vector<Call>& calls() const { return m_calls; }
    int capabilityReads() const { return m_capabilityReads; }
    QDBusConnection connection() const { return m_connection; }

public Q_SLOTS:
    uint Notify(const QString& appName, uint replacesID, const QString& appIcon, const QString& summary,
                const QString& body, const QStringList& actions, const QVariantMap& hints, int timeout);
    QStringList GetCapabilities();
    void CloseNotification(uint id);
    QString GetServerInformation(QString& vendor, QString& version, QString& protocolVersion);

Q_SIGNALS:
    void ActionInvoked(uint id, const QString& actionKey);
    void NotificationClosed(uint id, uint reason);

private:
    QString m_connectionName;
    QDBusConnection m_connection;
    QStringList m_capabilities;
    QString m_refusal;
    std::vector<Call> m_calls;
    int m_capabilityReads = 0;
    uint m_lastID = 0;
};

} // namespace corvane::testing
