#pragma once

#include "app/settings/MarketsTab.h"
#include "app/settings/SettingsModel.h"
#include "app/settingsqt/SettingsWatch.h"
#include "engine/base/ObserverList.h"

#include <QObject>
#include <QString>
#include <QVariantList>

namespace corvane {

// The Markets tab's rules (see MarketsTab) for its view, over the symbol
// search it binds its field to:
// - notice: empty for none;
// - rows: [{key, symbol, caption}], the effective watch list;
// - status: "none", "loading", "failed" (with failureText) or "nothingFound";
// - results: [{key, symbol, caption, listed}];
// - searchFooter: empty except once the catalogue is ready.
// The two lists notify their own signal only when they really change; the rest
// notifies `changed`. Instruments are added by key, among the results shown.
// Main thread only; the model must outlive the adapter.
class QmlMarketsTab final : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString notice READ notice NOTIFY changed)
    Q_PROPERTY(QVariantList rows READ rows NOTIFY rowsChanged)
    Q_PROPERTY(bool canReset READ canReset NOTIFY changed)
    Q_PROPERTY(QString listFooter READ listFooter CONSTANT)
    Q_PROPERTY(QString query READ query WRITE setQuery NOTIFY changed)
    Q_PROPERTY(QString searchPrompt READ searchPrompt CONSTANT)
    Q_PROPERTY(QString status READ status NOTIFY changed)
    Q_PROPERTY(QString failureText READ failureText NOTIFY changed)
    Q_PROPERTY(QVariantList results READ results NOTIFY resultsChanged)
    // The most results there are.
    Q_PROPERTY(int resultLimit READ resultLimit CONSTANT)
    Q_PROPERTY(bool canAdd READ canAdd NOTIFY changed)
    Q_PROPERTY(QString searchFooter READ searchFooter NOTIFY changed)

public:
    // `locale` groups the catalogue's count.
    QmlMarketsTab(SettingsModel& model, Locale locale, QObject* parent = nullptr);

    QString notice() const;
    QVariantList rows() const { return m_rows; }
    bool canReset() const { return m_tab.canReset(); }
    QString listFooter() const;
    QString query() const;
    void setQuery(const QString& query);
    QString searchPrompt() const;
    QString status() const;
    QString failureText() const;
    QVariantList results() const { return m_results; }
    int resultLimit() const;
    bool canAdd() const { return m_tab.canAdd(); }
    QString searchFooter() const;

    Q_INVOKABLE void reset() { m_tab.reset(); }
    Q_INVOKABLE void remove(const QString& key);
    Q_INVOKABLE void move(const QString& key, int step);
    // A row dragged from `from` to before the row at `to`.
    Q_INVOKABLE void moveRow(int from, int to);
    // A result shown, by its key.
    Q_INVOKABLE void add(const QString& key);
    Q_INVOKABLE void tryAgain();
    Q_INVOKABLE void appear() { m_tab.appear(); }

signals:
    void changed();
    void rowsChanged();
    void resultsChanged();

private:
    void update();

    SettingsModel& m_model;
    MarketsTab m_tab;
    QVariantList m_rows;
    QVariantList m_results;
    SettingsWatch m_watch;
    Subscription m_search;
    Subscription m_secrets;
};

} // namespace corvane
