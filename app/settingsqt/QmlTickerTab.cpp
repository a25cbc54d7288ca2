/*
 * Converts the ticker tab's label texts to Qt strings on each read and relays the settings watch
 * as `changed`; nothing is cached in the adapter.
 */
#include "app/settingsqt/QmlTickerTab.h"

#include "platform/qt/QtConversion.h"

namespace corvane {

QmlTickerTab::QmlTickerTab(SettingsModel& model, QObject* parent)
    : QObject(parent)
    , m_tab(model)
    , m_watch(model, [this] { emit changed(); }) {}

QString QmlTickerTab::speedLabel() const {
    return toQString(m_tab.speedLabel());
}

QString QmlTickerTab::pageLabel() const {
    return toQString(m_tab.pageLabel());
}

QString QmlTickerTab::pinnedText() const {
    return toQString(m_tab.pinnedText());
}

} // namespace corvane
