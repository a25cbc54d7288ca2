#pragma once

#include "app/settings/SettingsModel.h"
#include "app/settingsqt/SettingsWatch.h"

#include <QObject>
#include <QString>

namespace corvane {

// The General tab's two presets as raw texts ("both", "focused"): each reads
// the settings and, assigned, applies the preset to them (see ContentPreset,
// DensityPreset); a text naming no preset changes nothing. Main thread only;
// the model must outlive the adapter.
class QmlGeneralTab final : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString content READ content WRITE setContent NOTIFY changed)
    Q_PROPERTY(QString density READ density WRITE setDensity NOTIFY changed)

public:
    explicit QmlGeneralTab(SettingsModel& model, QObject* parent = nullptr);

    QString content() const;
    void setContent(const QString& preset);
    QString density() const;
    void setDensity(const QString& preset);

signals:
    void changed();

private:
    SettingsModel& m_model;
    SettingsWatch m_watch;
};

} // namespace corvane
