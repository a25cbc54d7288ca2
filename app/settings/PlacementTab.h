#pragma once

#include "app/persistence/AppSettings.h"

#include <string>

namespace corvane {

// The rules of the Placement tab's switch and sliders, over the stored band
// reach and strip width. Full width is no setting of its own: it is a band
// reach beyond the reach slider (above 700 pt), set as 2000 pt; switching it
// off goes back to 150 pt. Sliders store whole points, halves rounded away from
// zero; the store applies its own limits after. Main thread.
class PlacementTab {
public:
    // The reach slider stops short of what the band can reach; the strip width
    // slider runs over every width the settings take.
    static constexpr AppSettings::Limits reachRange{AppSettings::bandReachLimits.lower, 700};
    static constexpr AppSettings::Limits stripWidthRange = AppSettings::stripWidthLimits;
    // The band reach stored for full width, and on leaving it.
    static constexpr double fullWidthReach = 2000;
    static constexpr double reachAfterFullWidth = 150;

    explicit PlacementTab(AppSettings& settings)
        : m_settings(settings) {}

    // Whether the strip uses the full width: a band reach above the reach slider's end.
    bool isFullWidth() const;
    void setFullWidth(bool on);

    // The reach slider's position: the band reach, at most the slider's end.
    double reachSliderValue() const;
    // The reach slider's label, "700 pt" for any full-width reach.
    std::string reachLabel() const;
    // The reach row is disabled while the strip uses the full width.
    bool isReachEnabled() const { return !isFullWidth(); }
    void moveReachSlider(double value);

    double stripWidthSliderValue() const;
    std::string stripWidthLabel() const;
    void moveStripWidthSlider(double value);

private:
    AppSettings& m_settings;
};

} // namespace corvane
