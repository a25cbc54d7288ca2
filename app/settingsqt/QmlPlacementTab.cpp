/*
 * Converts the two slider labels to Qt strings and forwards the settings watch as `changed`; the
 * remaining accessors are inline in the header.
 */
#include "app/settingsqt/QmlPlacementTab.h"

#include "platform/qt/QtConversion.h"

namespace corvane {

QmlPlacementTab::QmlPlacementTab(SettingsModel& model, QObject* parent)
    : QObject(parent)
    , m_tab(model.settings())
    , m_watch(model, [this] { emit changed(); }) {}

QString QmlPlacementTab::reachLabel() const {
    return toQString(m_tab.reachLabel());
}

QString QmlPlacementTab::stripWidthLabel() const {
    return toQString(m_tab.stripWidthLabel());
}

} // namespace corvane
