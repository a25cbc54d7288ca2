/*
 * Translates between the ticker settings and what the tab's rows show, keeping no copy: each
 * answer is read from the settings or the model when asked. Slider values are snapped or rounded
 * before they are stored.
 */
#include "app/settings/TickerTab.h"

#include "app/persistence/AppSettings.h"
#include "app/settings/SettingsModel.h"
#include "app/settings/ValueLabel.h"

#include <cmath>

namespace corvane {

double TickerTab::snappedSpeed(double value) {
    // The first match in list order wins, not the nearest. With 40 as the only snap speed nearby,
    // 37 and 43 both give 40, while 43.4 is 3.4 away and rounds to 43.
    for (const double snap : AppSettings::scrollSpeedSnaps)
        if (std::abs(snap - value) <= snapDistance)
            return snap;
    return std::round(value);
}

double TickerTab::speed() const {
    return m_model.settings().scrollSpeed();
}

void TickerTab::moveSpeedSlider(double value) {
    m_model.settings().setScrollSpeed(snappedSpeed(value));
}

std::string TickerTab::speedLabel() const {
    return speed() == 0 ? "Still" : valueLabel(speed(), "pt/s");
}

std::string TickerTab::pageLabel() const {
    return valueLabel(m_model.settings().pageInterval(), "s");
}

bool TickerTab::isSpeedEnabled() const {
    return m_model.settings().tickerMode() == TickerMode::scroll;
}

bool TickerTab::isPageEnabled() const {
    return m_model.settings().tickerMode() == TickerMode::page;
}

std::string TickerTab::pinnedText() const {
    // The title is tested first because it exists only while the pinned item is shown; the stored
    // id then tells a hidden pin from no pin.
    if (const std::optional<std::string>& title = m_model.pinnedTitle())
        return *title;
    return canUnpin() ? "Not on right now" : "Nothing";
}

bool TickerTab::canUnpin() const {
    return m_model.settings().pinnedItemID().has_value();
}

void TickerTab::unpin() {
    m_model.settings().setPinnedItemID(std::nullopt);
}

} // namespace corvane
