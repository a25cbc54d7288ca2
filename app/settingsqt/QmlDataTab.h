#pragma once

#include "app/settings/DataTab.h"
#include "app/settings/SettingsModel.h"
#include "app/settingsqt/SettingsWatch.h"
#include "engine/base/ObserverList.h"

#include <QObject>
#include <QString>
#include <QStringList>

namespace corvane {

// The Data tab's rules (see DataTab) for its view: the status and credit lines,
// what is stored of the two secrets, and their Save, Remove and Sign Out. The
// view's fields keep what is typed; the texts come here only to be checked and
// saved, and nothing here hands a stored token or password back. Every
// property notifies `changed`. Main thread only; the model must outlive the
// adapter.
class QmlDataTab final : public QObject {
    Q_OBJECT
    Q_PROPERTY(QStringList statusLines READ statusLines NOTIFY changed)
    Q_PROPERTY(bool nothingToReport READ nothingToReport NOTIFY changed)
    Q_PROPERTY(QString keyringNote READ keyringNote NOTIFY changed)
    Q_PROPERTY(QStringList attributionLines READ attributionLines NOTIFY changed)
    Q_PROPERTY(bool hasToken READ hasToken NOTIFY changed)
    Q_PROPERTY(QString tokenStatus READ tokenStatus NOTIFY changed)
    Q_PROPERTY(bool isSignedIn READ isSignedIn NOTIFY changed)
    Q_PROPERTY(QString accountStatus READ accountStatus NOTIFY changed)

public:
    explicit QmlDataTab(SettingsModel& model, QObject* parent = nullptr);

    QStringList statusLines() const;
    bool nothingToReport() const { return m_tab.hasNothingToReport(); }
    // Empty while the keyring keeps what is saved.
    QString keyringNote() const;
    QStringList attributionLines() const;
    bool hasToken() const { return m_tab.hasToken(); }
    QString tokenStatus() const;
    bool isSignedIn() const { return m_tab.isSignedIn(); }
    QString accountStatus() const;

    Q_INVOKABLE bool canSaveToken(const QString& field) const;
    Q_INVOKABLE void saveToken(const QString& field);
    Q_INVOKABLE void removeToken() { m_tab.removeToken(); }
    Q_INVOKABLE bool canSaveAccount(const QString& email, const QString& password) const;
    Q_INVOKABLE void saveAccount(const QString& email, const QString& password);
    Q_INVOKABLE void signOut() { m_tab.signOut(); }
    Q_INVOKABLE void choosePrices() { m_tab.choosePrices(); }
    Q_INVOKABLE void appear() { m_tab.appear(); }

signals:
    void changed();

private:
    SettingsModel& m_model;
    DataTab m_tab;
    SettingsWatch m_watch;
    Subscription m_secrets;
};

} // namespace corvane
