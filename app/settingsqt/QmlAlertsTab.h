#pragma once

#include "app/settings/AlertsTab.h"
#include "app/settings/SettingsModel.h"
#include "app/settingsqt/SettingsWatch.h"

#include <QObject>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

namespace corvane {

// The Alerts tab's rules (see AlertsTab): the permission sentence (empty for
// none) and its two buttons, the kinds listed under their headings
// ([{name, kinds: [{kind, title}]}], notifying `groupsChanged` only when the
// list itself changes, so that rows are not rebuilt under a click), and each
// kind's Pulse and Notify state by its raw text. Main thread only; the model
// must outlive the adapter.
class QmlAlertsTab final : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString statusLine READ statusLine NOTIFY changed)
    Q_PROPERTY(bool offersSystemSettings READ offersSystemSettings NOTIFY changed)
    Q_PROPERTY(bool canSendTest READ canSendTest NOTIFY changed)
    Q_PROPERTY(QVariantList groups READ groups NOTIFY groupsChanged)
    Q_PROPERTY(QVariantMap pulsing READ pulsing NOTIFY changed)
    Q_PROPERTY(QVariantMap notifying READ notifying NOTIFY changed)

public:
    explicit QmlAlertsTab(SettingsModel& model, QObject* parent = nullptr);

    QString statusLine() const;
    bool offersSystemSettings() const { return m_tab.offersSystemSettings(); }
    bool canSendTest() const { return m_tab.canSendTest(); }
    QVariantList groups() const { return m_groups; }
    QVariantMap pulsing() const;
    QVariantMap notifying() const;

    Q_INVOKABLE void setPulses(const QString& kind, bool on);
    Q_INVOKABLE void setNotifies(const QString& kind, bool on);
    Q_INVOKABLE void setNotifications(bool on) { m_tab.setNotifications(on); }

signals:
    void changed();
    void groupsChanged();

private:
    void update();

    AlertsTab m_tab;
    QVariantList m_groups;
    SettingsWatch m_watch;
};

} // namespace corvane
