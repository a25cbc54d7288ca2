#pragma once

#include "app/settings/SettingsModel.h"
#include "app/settings/TickerTab.h"
#include "app/settingsqt/SettingsWatch.h"

#include <QObject>
#include <QString>

namespace corvane {

// The Ticker tab's speed slider with its snapping, the speed and page labels,
// which slider is enabled and the pinned item's row (see TickerTab). Every
// property but the slider ranges notifies `changed`. Main thread only; the
// model must outlive the adapter.
class QmlTickerTab final : public QObject {
    Q_OBJECT
    Q_PROPERTY(double speed READ speed NOTIFY changed)
    Q_PROPERTY(QString speedLabel READ speedLabel NOTIFY changed)
    Q_PROPERTY(bool speedEnabled READ speedEnabled NOTIFY changed)
    Q_PROPERTY(double speedFrom READ speedFrom CONSTANT)
    Q_PROPERTY(double speedTo READ speedTo CONSTANT)
    Q_PROPERTY(QString pageLabel READ pageLabel NOTIFY changed)
    Q_PROPERTY(bool pageEnabled READ pageEnabled NOTIFY changed)
    Q_PROPERTY(double pageFrom READ pageFrom CONSTANT)
    Q_PROPERTY(double pageTo READ pageTo CONSTANT)
    Q_PROPERTY(QString pinnedText READ pinnedText NOTIFY changed)
    Q_PROPERTY(bool canUnpin READ canUnpin NOTIFY changed)

public:
    explicit QmlTickerTab(SettingsModel& model, QObject* parent = nullptr);

    double speed() const { return m_tab.speed(); }
    QString speedLabel() const;
    bool speedEnabled() const { return m_tab.isSpeedEnabled(); }
    QString pageLabel() const;
    bool pageEnabled() const { return m_tab.isPageEnabled(); }
    QString pinnedText() const;
    bool canUnpin() const { return m_tab.canUnpin(); }

    double speedFrom() const { return TickerTab::speedRange.lower; }
    double speedTo() const { return TickerTab::speedRange.upper; }
    double pageFrom() const { return TickerTab::pageRange.lower; }
    double pageTo() const { return TickerTab::pageRange.upper; }

    Q_INVOKABLE void moveSpeed(double value) { m_tab.moveSpeedSlider(value); }
    Q_INVOKABLE void unpin() { m_tab.unpin(); }

signals:
    void changed();

private:
    TickerTab m_tab;
    SettingsWatch m_watch;
};

} // namespace corvane
