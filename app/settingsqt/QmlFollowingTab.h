#pragma once

#include "app/settings/FollowingTab.h"
#include "app/settings/SettingsModel.h"
#include "app/settingsqt/SettingsWatch.h"
#include "engine/base/ObserverList.h"

#include <QObject>
#include <QString>
#include <QVariantList>

#include <map>
#include <string>

namespace corvane {

// The Following tab's rules (see FollowingTab) for its view, over the follow
// search it binds its field to:
// - sportsShown: whether the strip shows sports at all (General's choice);
// - sports: [{sport, name, on, caption}] in the offered order;
// - rows: [{id, name, caption, isWhole, isFavourite, starTooltip}], the
//   follows listed;
// - addContent: "suggestions", "nothingFound" or "results";
// - suggestions: [{sport, name, picks: [{id, label, tooltip, followed}]}];
// - results: [{id, name, caption, followed}];
// - problem: the grid's problem, empty for none.
// Lists notify their own signal only when they really change, so that rows are
// not rebuilt under a click or a drag; the rest notifies `changed`. Entries are
// followed by id, among the results and suggestions shown. Main thread only;
// the model must outlive the adapter.
class QmlFollowingTab final : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool sportsShown READ sportsShown NOTIFY changed)
    Q_PROPERTY(QVariantList sports READ sports NOTIFY sportsChanged)
    Q_PROPERTY(QVariantList rows READ rows NOTIFY rowsChanged)
    Q_PROPERTY(QString query READ query WRITE setQuery NOTIFY changed)
    Q_PROPERTY(QString searchPrompt READ searchPrompt CONSTANT)
    Q_PROPERTY(QString addContent READ addContent NOTIFY changed)
    Q_PROPERTY(QVariantList suggestions READ suggestions NOTIFY suggestionsChanged)
    Q_PROPERTY(QVariantList results READ results NOTIFY resultsChanged)
    Q_PROPERTY(QString problem READ problem NOTIFY changed)

public:
    explicit QmlFollowingTab(SettingsModel& model, QObject* parent = nullptr);

    bool sportsShown() const;
    QVariantList sports() const { return m_sports; }
    QVariantList rows() const { return m_rows; }
    QString query() const;
    void setQuery(const QString& query);
    QString searchPrompt() const;
    QString addContent() const;
    QVariantList suggestions() const { return m_suggestions; }
    QVariantList results() const { return m_results; }
    QString problem() const;

    // A sport by its raw text; unknown texts change nothing.
    Q_INVOKABLE void toggle(const QString& sport);
    // An entry shown among the results or the suggestions, by its id.
    Q_INVOKABLE void add(const QString& id);
    Q_INVOKABLE void toggleFavourite(const QString& id);
    Q_INVOKABLE void stopFollowing(const QString& id);
    Q_INVOKABLE void move(const QString& id, int step);
    // A row dragged from `from` to before the row at `to`.
    Q_INVOKABLE void moveRow(int from, int to);
    Q_INVOKABLE void appear() { m_tab.appear(); }

signals:
    void changed();
    void sportsChanged();
    void rowsChanged();
    void suggestionsChanged();
    void resultsChanged();

private:
    void update();

    SettingsModel& m_model;
    FollowingTab m_tab;
    QVariantList m_sports;
    QVariantList m_rows;
    QVariantList m_suggestions;
    QVariantList m_results;
    // What add() can follow: the entries of the results and suggestions shown.
    std::map<std::string, EntityResult> m_offered;
    SettingsWatch m_watch;
    Subscription m_search;
};

} // namespace corvane
