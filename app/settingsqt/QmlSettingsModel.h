#pragma once

#include "app/settings/SettingsModel.h"
#include "app/settingsqt/SettingsWatch.h"

#include <QObject>
#include <QString>
#include <QStringList>

namespace corvane {

// The settings model as the settings window's views see it: the tab shown (by
// its index), the request estimates, the login item and the requests the tabs
// hand to the notch controller. Every property notifies `changed`. Main thread
// only; the model must outlive the adapter.
class QmlSettingsModel final : public QObject {
    Q_OBJECT
    Q_PROPERTY(int selectedTab READ selectedTab WRITE setSelectedTab NOTIFY changed)
    Q_PROPERTY(QStringList quotaLines READ quotaLines NOTIFY changed)
    Q_PROPERTY(bool startsAtLogin READ startsAtLogin NOTIFY changed)
    // Empty while there is no problem.
    Q_PROPERTY(QString loginItemProblem READ loginItemProblem NOTIFY changed)

public:
    explicit QmlSettingsModel(SettingsModel& model, QObject* parent = nullptr);

    int selectedTab() const;
    // An index outside the tabs changes nothing.
    void setSelectedTab(int index);
    QStringList quotaLines() const;
    bool startsAtLogin() const;
    QString loginItemProblem() const;

    Q_INVOKABLE void setStartsAtLogin(bool enabled);
    // The requests to the notch controller; nothing while it has not set them.
    Q_INVOKABLE void showWelcome();
    Q_INVOKABLE void sendTestNotification();
    Q_INVOKABLE void openNotificationSettings();

signals:
    void changed();

private:
    SettingsModel& m_model;
    SettingsWatch m_watch;
};

} // namespace corvane
