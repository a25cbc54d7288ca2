/*
 * Bridges the onboarding model to QML: getters turn enums, settings and entry lists into strings
 * and variants on each read, and the invokables parse such strings back into enums before passing
 * them on. Nothing shown is cached here, so a getter reflects the model at the moment of the read.
 * The setters do not emit `changed` themselves; the views hear of a change through the observers
 * that the constructor registers on the model, its settings, its secrets and its search. One
 * signal stands for all the changing properties, so each emission makes bindings read their values
 * again.
 */
#include "app/onboardingqt/QmlOnboardingModel.h"

#include "app/following/FollowList.h"
#include "app/following/FollowSearch.h"
#include "app/persistence/AppSettings.h"
#include "app/persistence/Secrets.h"
#include "app/settings/ContentPreset.h"
#include "platform/qt/QtConversion.h"

#include <QVariantMap>

#include <string>

namespace corvane {

QmlOnboardingModel::QmlOnboardingModel(OnboardingModel& model, QObject* parent)
    : QObject(parent)
    , m_model(model) {
    // Written as this->changed() because the plain name would find the lambda being declared, not
    // the signal. The lambda holds a bare `this`, so the subscriptions are kept as members of the
    // same object.
    const auto changed = [this] {
        emit this->changed();
    };
    m_subscriptions.push_back(model.observe(changed));
    // The key is ignored because follows, content, density, placement and refresh mode are all
    // read from the settings.
    m_subscriptions.push_back(model.settings().observe([changed](AppSettings::Key) { changed(); }));
    // Filtered to the one secret a property depends on; a change of another secret would make
    // every binding read again for nothing.
    m_subscriptions.push_back(model.secrets().observe([changed](Secrets::Property property) {
        if (property == Secrets::Property::upstoxToken)
            changed();
    }));
    m_subscriptions.push_back(model.search().observe([changed](FollowSearch::Field field) {
        if (field == FollowSearch::Field::grid)
            changed();
    }));
}

QmlOnboardingModel::~QmlOnboardingModel() = default;

QString QmlOnboardingModel::step() const {
    return rawText(m_model.step());
}

int QmlOnboardingModel::index() const {
    return m_model.position().index;
}

int QmlOnboardingModel::count() const {
    return m_model.position().count;
}

double QmlOnboardingModel::cardHeight() const {
    return m_model.height();
}

QString QmlOnboardingModel::content() const {
    return rawText(contentPreset(m_model.settings()));
}

// Lists each sport of the page order, followed or not, with isOn telling them apart. The "sport"
// value is the raw text that toggleSport() parses back, while "name" is for display.
QVariantList QmlOnboardingModel::sports() const {
    const std::set<Sport> followed = FollowList::sports(m_model.settings().follows());
    QVariantList sports;
    for (const Sport sport : OnboardingModel::pageOrder)
        sports.append(QVariantMap{
            {"sport", rawText(sport)},
            {"name", toQString(displayName(sport))},
            {"isLive", FollowList::live.contains(sport)},
            {"isOn", followed.contains(sport)},
        });
    return sports;
}

QVariantList QmlOnboardingModel::pickRows() const {
    QVariantList rows;
    for (const Sport sport : m_model.pickSports()) {
        QVariantList picks;
        for (const EntityResult& entry : m_model.picks(sport))
            picks.append(QVariantMap{
                {"id", toQString(entry.id)},
                {"title", toQString(OnboardingModel::shortLabel(entry))},
                {"isOn", m_model.isPicked(entry)},
            });
        // Appended even when `picks` is empty, so a sport without entries still gives a row with
        // its name.
        rows.append(QVariantMap{{"name", toQString(displayName(sport))}, {"picks", picks}});
    }
    return rows;
}

bool QmlOnboardingModel::hasToken() const {
    return m_model.choices().hasToken;
}

QString QmlOnboardingModel::density() const {
    return rawText(densityPreset(m_model.settings()));
}

QString QmlOnboardingModel::placement() const {
    return rawText(m_model.settings().placement());
}

QString QmlOnboardingModel::refreshMode() const {
    return rawText(m_model.settings().refreshMode());
}

QVariantList QmlOnboardingModel::refreshModes() const {
    QVariantList modes;
    for (const RefreshMode mode : allRefreshModes)
        modes.append(
            QVariantMap{{"mode", rawText(mode)}, {"label", toQString(OnboardingModel::refreshLabel(mode))}});
    return modes;
}

bool QmlOnboardingModel::hasLiveData() const {
    return m_model.hasLiveData();
}

QStringList QmlOnboardingModel::summary() const {
    QStringList lines;
    for (const std::string& line : m_model.summary())
        lines.append(toQString(line));
    return lines;
}

void QmlOnboardingModel::next() {
    m_model.next();
}

void QmlOnboardingModel::back() {
    m_model.back();
}

void QmlOnboardingModel::complete() {
    m_model.complete();
}

void QmlOnboardingModel::finish(bool demoMode) {
    // Passes the demo choice explicitly, where complete() passes none.
    m_model.complete(demoMode ? OnboardingModel::Demo::on : OnboardingModel::Demo::off);
}

void QmlOnboardingModel::setContent(const QString& preset) {
    // The preset is applied to the settings rather than handed to the model, and content() derives
    // it from those settings again.
    if (const auto chosen = fromRawText<ContentPreset>(preset))
        apply(*chosen, m_model.settings());
}

void QmlOnboardingModel::toggleSport(const QString& sport) {
    if (const auto chosen = fromRawText<Sport>(sport))
        m_model.toggle(*chosen);
}

// The view hands back an id alone, so the entry is looked up in the same lists that pickRows()
// showed. An id that is no longer listed does nothing.
void QmlOnboardingModel::togglePick(const QString& id) {
    const std::string wanted = id.toStdString();
    for (const Sport sport : m_model.pickSports())
        for (const EntityResult& entry : m_model.picks(sport))
            if (entry.id == wanted) {
                // Returning at once keeps the loops from going on over lists the toggle may have
                // changed, and keeps an id listed under two sports from being toggled twice.
                m_model.togglePick(entry);
                return;
            }
}

void QmlOnboardingModel::setDensity(const QString& preset) {
    if (const auto chosen = fromRawText<DensityPreset>(preset))
        m_model.setDensity(*chosen);
}

void QmlOnboardingModel::setPlacement(const QString& placement) {
    // Goes straight to the settings, unlike density and refresh mode, which pass through the
    // model.
    if (const auto chosen = fromRawText<Placement>(placement))
        m_model.settings().setPlacement(*chosen);
}

void QmlOnboardingModel::setRefresh(const QString& mode) {
    if (const auto chosen = fromRawText<RefreshMode>(mode))
        m_model.setRefresh(*chosen);
}

void QmlOnboardingModel::addToken() {
    if (m_model.onAddToken)
        m_model.onAddToken();
}

} // namespace corvane
