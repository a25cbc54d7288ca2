/*
 * Exposes the placement rules to QML without holding any value of its own: getters ask m_tab each
 * time, and setters and slider moves pass their input to it. Nothing here emits `changed` directly
 * on a write; the signal comes from the callback given to m_watch, which makes the bindings read
 * again.
 */
#pragma once

#include "app/settings/PlacementTab.h"
#include "app/settings/SettingsModel.h"
#include "app/settingsqt/SettingsWatch.h"

#include <QObject>
#include <QString>

namespace corvane {

// The Placement tab's full-width switch and its two sliders (see
// PlacementTab). Every property but the slider ranges notifies `changed`. Main
// thread only; the model must outlive the adapter.
class QmlPlacementTab final : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool fullWidth READ fullWidth WRITE setFullWidth NOTIFY changed)
    Q_PROPERTY(double reach READ reach NOTIFY changed)
    Q_PROPERTY(QString reachLabel READ reachLabel NOTIFY changed)
    Q_PROPERTY(bool reachEnabled READ reachEnabled NOTIFY changed)
    Q_PROPERTY(double reachFrom READ reachFrom CONSTANT)
    Q_PROPERTY(double reachTo READ reachTo CONSTANT)
    Q_PROPERTY(double stripWidth READ stripWidth NOTIFY changed)
    Q_PROPERTY(QString stripWidthLabel READ stripWidthLabel NOTIFY changed)
    Q_PROPERTY(double stripWidthFrom READ stripWidthFrom CONSTANT)
    Q_PROPERTY(double stripWidthTo READ stripWidthTo CONSTANT)

public:
    explicit QmlPlacementTab(SettingsModel& model, QObject* parent = nullptr);

    bool fullWidth() const { return m_tab.isFullWidth(); }
    void setFullWidth(bool on) { m_tab.setFullWidth(on); }
    // The slider's position as the tab gives it. The property has no WRITE, so QML cannot assign
    // it and reports a drag through moveReach() instead.
    double reach() const { return m_tab.reachSliderValue(); }
    QString reachLabel() const;
    bool reachEnabled() const { return m_tab.isReachEnabled(); }
    double stripWidth() const { return m_tab.stripWidthSliderValue(); }
    QString stripWidthLabel() const;

    // The ranges are static members of PlacementTab, so they need no notification and are declared
    // CONSTANT.
    double reachFrom() const { return PlacementTab::reachRange.lower; }
    double reachTo() const { return PlacementTab::reachRange.upper; }
    double stripWidthFrom() const { return PlacementTab::stripWidthRange.lower; }
    double stripWidthTo() const { return PlacementTab::stripWidthRange.upper; }

    Q_INVOKABLE void moveReach(double value) { m_tab.moveReachSlider(value); }
    Q_INVOKABLE void moveStripWidth(double value) { m_tab.moveStripWidthSlider(value); }

signals:
    void changed();

private:
    // Declared before m_watch, so it is built before the watch and destroyed after it.
    PlacementTab m_tab;
    SettingsWatch m_watch;
};

} // namespace corvane
