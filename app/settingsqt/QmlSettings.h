#pragma once

#include "app/persistence/AppSettings.h"
#include "engine/base/ObserverList.h"

#include <QQmlPropertyMap>

namespace corvane {

// The settings the settings window's views bind to directly, as properties of
// one QML object named after their keys (settings.demoMode,
// settings.tickerMode): flags as booleans, numbers as reals, choices as the raw
// texts of their cases. A property follows its setting; assigning it from QML
// goes through the setting's setter, and a value of the wrong type or naming no
// case changes nothing. Settings that a tab reaches only through its own rules
// (reach, speed, the pulse and notification lists) are not here. Main thread
// only; `settings` must outlive the object.
class QmlSettings final : public QQmlPropertyMap {
    Q_OBJECT
public:
    explicit QmlSettings(AppSettings& settings, QObject* parent = nullptr);
    ~QmlSettings() override;

protected:
    QVariant updateValue(const QString& key, const QVariant& input) override;

private:
    AppSettings& m_settings;
    Subscription m_subscription;
};

} // namespace corvane
