/*
 * Builds the Following tab's four lists for QML and carries its clicks and typing back to the
 * rules and the search. Any change in the watched model or the search runs one full rebuild, which
 * then announces only the lists that differ. The same rebuild records which entries are on offer,
 * because QML hands back just an id and following needs the whole entry. Sports and followed rows
 * are acted on by their raw text or id directly.
 */
#include "app/settingsqt/QmlFollowingTab.h"

#include "app/following/FollowList.h"
#include "app/following/FollowSearch.h"
#include "app/persistence/AppSettings.h"
#include "app/settings/FollowRow.h"
#include "app/settings/QuickPicks.h"
#include "platform/qt/QtConversion.h"

namespace corvane {

QmlFollowingTab::QmlFollowingTab(SettingsModel& model, QObject* parent)
    : QObject(parent)
    , m_model(model)
    , m_tab(model)
    , m_watch(model, [this] { update(); })
    , m_search(model.followSearch().observe([this](FollowSearch::Field) { update(); })) {
    // Fills the lists once at the start; the observers only run on later changes.
    update();
}

void QmlFollowingTab::update() {
    // Read once, then looked up for each offered sport, so the list keeps the offered order
    // whatever is followed.
    const std::set<Sport> followed = m_tab.sports();
    QVariantList sports;
    for (const Sport sport : FollowList::offered)
        sports.append(QVariantMap{
            {"sport", toQString(rawValue(sport))},
            {"name", toQString(displayName(sport))},
            {"on", followed.contains(sport)},
            {"caption", FollowList::live.contains(sport) ? "Live" : "Demo for now"},
        });

    QVariantList rows;
    for (const Follow& follow : m_tab.rows())
        rows.append(QVariantMap{
            {"id", toQString(follow.id)},
            {"name", toQString(follow.name)},
            {"caption", toQString(FollowRow::caption(follow))},
            {"isWhole", follow.kind == Follow::Kind::all},
            {"isFavourite", follow.isFavourite},
            {"starTooltip", toQString(FollowRow::starTooltip(follow.isFavourite))},
        });

    // Rebuilt along with the suggestions and results below, so that an id from an earlier search,
    // no longer shown, cannot be added. It is complete before the first signal goes out.
    m_offered.clear();
    QVariantList suggestions;
    for (const FollowingTab::Suggestion& suggestion : m_tab.suggestions()) {
        QVariantList picks;
        for (const EntityResult& pick : suggestion.picks) {
            // Asked once, so the tooltip and the flag of a pick agree.
            const bool isFollowed = m_tab.isFollowed(pick);
            picks.append(QVariantMap{
                {"id", toQString(pick.id)},
                {"label", toQString(QuickPicks::label(pick))},
                {"tooltip", toQString(QuickPicks::tooltip(pick, isFollowed))},
                {"followed", isFollowed},
            });
            m_offered.emplace(pick.id, pick);
        }
        suggestions.append(QVariantMap{
            {"sport", toQString(rawValue(suggestion.sport))},
            {"name", toQString(displayName(suggestion.sport))},
            {"picks", picks},
        });
    }

    QVariantList results;
    for (const EntityResult& entry : m_model.followSearch().results()) {
        results.append(QVariantMap{
            {"id", toQString(entry.id)},
            {"name", toQString(entry.name)},
            {"caption", toQString(FollowingTab::resultCaption(entry))},
            {"followed", m_tab.isFollowed(entry)},
        });
        m_offered.emplace(entry.id, entry);
    }

    // Replaces a list and emits its signal only if the content differs. When typing changes
    // nothing but the results, resultsChanged is the only list signal, and the followed rows are
    // left alone. The member is set before the signal, since the view reads it in response.
    const auto assign = [this](QVariantList& member, QVariantList value, void (QmlFollowingTab::*signal)()) {
        if (value == member)
            return;
        member = std::move(value);
        (this->*signal)();
    };
    assign(m_sports, std::move(sports), &QmlFollowingTab::sportsChanged);
    assign(m_rows, std::move(rows), &QmlFollowingTab::rowsChanged);
    assign(m_suggestions, std::move(suggestions), &QmlFollowingTab::suggestionsChanged);
    assign(m_results, std::move(results), &QmlFollowingTab::resultsChanged);
    // Emitted on every run: values such as the query and the problem are read straight from the
    // model, with no earlier copy here to compare.
    emit changed();
}

bool QmlFollowingTab::sportsShown() const {
    return m_model.settings().showSports();
}

QString QmlFollowingTab::query() const {
    return toQString(m_model.followSearch().query());
}

void QmlFollowingTab::setQuery(const QString& query) {
    // The search's own notification brings the new state back through update().
    m_model.followSearch().setQuery(query.toStdString());
}

QString QmlFollowingTab::searchPrompt() const {
    return toQString(FollowingTab::searchPrompt);
}

QString QmlFollowingTab::addContent() const {
    switch (m_tab.addContent()) {
    case FollowingTab::AddContent::suggestions:
        return "suggestions";
    case FollowingTab::AddContent::nothingFound:
        return "nothingFound";
    case FollowingTab::AddContent::results:
        return "results";
    }
    // Reached only for a value that no case above handles.
    return "suggestions";
}

QString QmlFollowingTab::problem() const {
    return toQString(m_model.followSearch().problem().value_or(""));
}

void QmlFollowingTab::toggle(const QString& sport) {
    const std::string text = sport.toStdString();
    // A text that names no known sport is ignored. The named string keeps alive the characters
    // that the view points to.
    if (const std::optional<Sport> known = fromRawValue<Sport>(std::string_view(text)))
        m_tab.toggle(*known);
}

void QmlFollowingTab::add(const QString& id) {
    const auto found = m_offered.find(id.toStdString());
    // The id may have left the offer since the view drew it; then nothing is followed.
    if (found == m_offered.end())
        return;
    // A copy: following redraws the tab, which rebuilds what was offered.
    const EntityResult entry = found->second;
    m_tab.add(entry);
}

void QmlFollowingTab::toggleFavourite(const QString& id) {
    // Followed rows are not among the offered entries, so the id goes to the rules without a
    // lookup.
    m_tab.toggleFavourite(id.toStdString());
}

void QmlFollowingTab::stopFollowing(const QString& id) {
    m_tab.stopFollowing(id.toStdString());
}

void QmlFollowingTab::move(const QString& id, int step) {
    m_tab.move(id.toStdString(), step);
}

void QmlFollowingTab::moveRow(int from, int to) {
    // Checked before the casts, because a negative index would turn into a huge unsigned one: -1
    // becomes the largest size_t.
    if (from < 0 || to < 0)
        return;
    // The rules take a group of rows; a single dragged row is a group of one.
    m_tab.moveRows({static_cast<size_t>(from)}, static_cast<size_t>(to));
}

} // namespace corvane
