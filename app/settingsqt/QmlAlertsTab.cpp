/*
 * Hands the alert rules to QML as variants and turns QML's calls back into rule calls. The grouped
 * kinds are kept as a converted copy, so that a change can be told from a mere refresh; the Pulse
 * and Notify maps are built anew on each read.
 */
#include "app/settingsqt/QmlAlertsTab.h"

#include "platform/qt/QtConversion.h"

namespace corvane {

namespace {

QVariantList toVariant(const std::vector<AlertKindGroup>& groups) {
    QVariantList list;
    for (const AlertKindGroup& group : groups) {
        QVariantList kinds;
        for (const AlertKind& kind : group.kinds)
            kinds.append(
                QVariantMap{{"kind", toQString(kind.kind.rawValue)}, {"title", toQString(kind.title)}});
        list.append(QVariantMap{{"name", toQString(group.name)}, {"kinds", kinds}});
    }
    return list;
}

// Each alertable kind's raw text to `state(kind)`.
template <class State>
QVariantMap byKind(State state) {
    // The keys are the same raw texts that the rows carry as their kind, so a row can look up its
    // own state.
    QVariantMap map;
    for (const AlertKind& kind : AlertKind::all())
        map.insert(toQString(kind.kind.rawValue), state(kind.kind));
    return map;
}

} // namespace

// The watch comes last: its callback uses m_tab and m_groups, which are built before it and
// destroyed after it.
QmlAlertsTab::QmlAlertsTab(SettingsModel& model, QObject* parent)
    : QObject(parent)
    , m_tab(model)
    , m_groups(toVariant(m_tab.groups()))
    , m_watch(model, [this] { update(); }) {}

void QmlAlertsTab::update() {
    QVariantList groups = toVariant(m_tab.groups());
    // Compared by content, as the conversion makes a new list each time. Toggling a switch that
    // leaves the groups equal emits only changed().
    if (groups != m_groups) {
        m_groups = std::move(groups);
        emit groupsChanged();
    }
    emit changed();
}

QString QmlAlertsTab::statusLine() const {
    return toQString(m_tab.statusLine().value_or(""));
}

QVariantMap QmlAlertsTab::pulsing() const {
    return byKind([this](const ChangeKind& kind) { return m_tab.pulses(kind); });
}

QVariantMap QmlAlertsTab::notifying() const {
    return byKind([this](const ChangeKind& kind) { return m_tab.notifies(kind); });
}

void QmlAlertsTab::setPulses(const QString& kind, bool on) {
    m_tab.setPulses(ChangeKind(kind.toStdString()), on);
}

void QmlAlertsTab::setNotifies(const QString& kind, bool on) {
    m_tab.setNotifies(ChangeKind(kind.toStdString()), on);
}

} // namespace corvane
