/*
 * Keeps two lists ready for the view, the watched instruments and the search results, and computes
 * the rest on each read from the tab's rules or the symbol search. The settings watch, the search
 * and the secrets all lead to update(), which rebuilds the lists and signals. Calls from the view
 * go straight to the tab or the search and emit nothing themselves.
 */
#include "app/settingsqt/QmlMarketsTab.h"

#include "app/persistence/Secrets.h"
#include "markets/SymbolSearch.h"
#include "platform/qt/QtConversion.h"

#include <algorithm>

namespace corvane {

QmlMarketsTab::QmlMarketsTab(SettingsModel& model, Locale locale, QObject* parent)
    : QObject(parent)
    , m_model(model)
    , m_tab(model, std::move(locale))
    , m_watch(model, [this] { update(); })
    , m_search(model.symbolSearch().observe([this](SymbolSearch::Field) { update(); }))
    , m_secrets(model.secrets().observe([this](Secrets::Property) { update(); })) {
    // Fills the lists before the view's first read; nothing can be connected to the signals yet.
    update();
}

// Builds both lists afresh and compares them by value with the stored ones, so a new query that
// changes only the results leaves the rows, and a drag among them, alone.
void QmlMarketsTab::update() {
    QVariantList rows;
    for (const UpstoxInstrument& instrument : m_tab.instruments())
        rows.append(QVariantMap{
            {"key", toQString(instrument.key)},
            {"symbol", toQString(instrument.symbol)},
            {"caption", toQString(MarketsTab::rowCaption(instrument))},
        });
    // `listed` is part of the compared entry: adding a shown instrument flips its flag, so the
    // results count as changed even when the search found the same instruments.
    QVariantList results;
    for (const UpstoxInstrument& instrument : m_model.symbolSearch().results())
        results.append(QVariantMap{
            {"key", toQString(instrument.key)},
            {"symbol", toQString(instrument.symbol)},
            {"caption", toQString(MarketsTab::resultCaption(instrument))},
            {"listed", m_tab.isListed(instrument)},
        });
    if (rows != m_rows) {
        m_rows = std::move(rows);
        emit rowsChanged();
    }
    if (results != m_results) {
        m_results = std::move(results);
        emit resultsChanged();
    }
    // Sent on every run, after both lists are stored, because the other properties are not cached
    // and have no old value to compare with.
    emit changed();
}

QString QmlMarketsTab::notice() const {
    return toQString(m_tab.notice().value_or(""));
}

QString QmlMarketsTab::listFooter() const {
    return toQString(MarketsTab::listFooter());
}

QString QmlMarketsTab::query() const {
    return toQString(m_model.symbolSearch().query());
}

void QmlMarketsTab::setQuery(const QString& query) {
    m_model.symbolSearch().setQuery(query.toStdString());
}

QString QmlMarketsTab::searchPrompt() const {
    return toQString(MarketsTab::searchPrompt);
}

QString QmlMarketsTab::status() const {
    switch (m_tab.status()) {
    case MarketsTab::Status::none:
        return "none";
    case MarketsTab::Status::loading:
        return "loading";
    case MarketsTab::Status::failed:
        return "failed";
    case MarketsTab::Status::nothingFound:
        return "nothingFound";
    }
    // Reached only by a value outside the cases above; the switch has no default.
    return "none";
}

QString QmlMarketsTab::failureText() const {
    return toQString(m_tab.failureText());
}

int QmlMarketsTab::resultLimit() const {
    return static_cast<int>(SymbolSearch::resultLimit);
}

QString QmlMarketsTab::searchFooter() const {
    return toQString(m_tab.searchFooter().value_or(""));
}

void QmlMarketsTab::remove(const QString& key) {
    m_tab.remove(key.toStdString());
}

void QmlMarketsTab::move(const QString& key, int step) {
    m_tab.move(key.toStdString(), step);
}

void QmlMarketsTab::moveRow(int from, int to) {
    // The tab moves a set of rows; a drag from the view carries one.
    m_tab.moveRows({from}, to);
}

// Looks the key up in the results held now, so a key that has left them since the view drew its
// row adds nothing.
void QmlMarketsTab::add(const QString& key) {
    const std::vector<UpstoxInstrument>& shown = m_model.symbolSearch().results();
    const std::string wanted = key.toStdString();
    const auto found = std::find_if(shown.begin(), shown.end(), [&](const UpstoxInstrument& instrument) {
        return instrument.key == wanted;
    });
    if (found != shown.end()) {
        // A copy: adding redraws the tab.
        const UpstoxInstrument instrument = *found;
        m_tab.add(instrument);
    }
}

void QmlMarketsTab::tryAgain() {
    m_model.symbolSearch().load();
}

} // namespace corvane
