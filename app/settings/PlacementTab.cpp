/*
 * Works the full-width switch and the reach slider from one stored band reach, so moving either
 * also changes what the other shows; the strip width is stored separately.
 */
#include "app/settings/PlacementTab.h"

#include "app/persistence/AppSettings.h"
#include "app/settings/ValueLabel.h"

#include <algorithm>
#include <cmath>

namespace corvane {

bool PlacementTab::isFullWidth() const {
    // The comparison is strict: a reach of exactly 700, the slider's end, still leaves the switch
    // off.
    return m_settings.bandReach() > reachRange.upper;
}

void PlacementTab::setFullWidth(bool on) {
    m_settings.setBandReach(on ? fullWidthReach : reachAfterFullWidth);
}

double PlacementTab::reachSliderValue() const {
    // A stored 2000 stands at 700, the end of the slider.
    return std::min(m_settings.bandReach(), reachRange.upper);
}

std::string PlacementTab::reachLabel() const {
    return valueLabel(reachSliderValue(), "pt");
}

void PlacementTab::moveReachSlider(double value) {
    m_settings.setBandReach(std::round(value));
}

double PlacementTab::stripWidthSliderValue() const {
    return m_settings.stripWidth();
}

std::string PlacementTab::stripWidthLabel() const {
    return valueLabel(stripWidthSliderValue(), "pt");
}

void PlacementTab::moveStripWidthSlider(double value) {
    m_settings.setStripWidth(std::round(value));
}

} // namespace corvane
