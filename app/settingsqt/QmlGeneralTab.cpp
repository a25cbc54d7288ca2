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
    return toQString(rawValue(contentPreset(m_model.settings())));
}

void QmlGeneralTab::setContent(const QString& preset) {
    if (const auto chosen = fromRawValue<ContentPreset>(std::string_view(preset.toStdString())))
        apply(*chosen, m_model.settings());
}

QString QmlGeneralTab::density() const {
    return toQString(rawValue(densityPreset(m_model.settings())));
}

void QmlGeneralTab::setDensity(const QString& preset) {
    if (const auto chosen = fromRawValue<DensityPreset>(std::string_view(preset.toStdString())))
        apply(*chosen, m_model.settings());
}

} // namespace corvane
