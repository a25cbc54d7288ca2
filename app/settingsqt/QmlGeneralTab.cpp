/*
 * Derives the current preset's raw text from the settings on each read, and writes a chosen preset
 * back into those settings. The adapter stores no preset itself, and its setters emit nothing: the
 * view reads again when the callback given to m_watch emits `changed`.
 */
#include "app/settingsqt/QmlGeneralTab.h"

#include "app/persistence/AppSettings.h"
#include "app/settings/ContentPreset.h"
#include "app/settings/DensityPreset.h"
#include "platform/qt/QtConversion.h"

namespace corvane {

QmlGeneralTab::QmlGeneralTab(SettingsModel& model, QObject* parent)
    : QObject(parent)
    , m_model(model)
    , m_watch(model, [this] { emit changed(); }) {}

QString QmlGeneralTab::content() const {
    return rawText(contentPreset(m_model.settings()));
}

void QmlGeneralTab::setContent(const QString& preset) {
    if (const auto chosen = fromRawText<ContentPreset>(preset))
        apply(*chosen, m_model.settings());
}

QString QmlGeneralTab::density() const {
    return rawText(densityPreset(m_model.settings()));
}

void QmlGeneralTab::setDensity(const QString& preset) {
    if (const auto chosen = fromRawText<DensityPreset>(preset))
        apply(*chosen, m_model.settings());
}

} // namespace corvane
