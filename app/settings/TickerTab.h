#pragma once

#include "app/persistence/AppSettings.h"

#include <string>

namespace corvane {

class SettingsModel;

// The rules of the Ticker tab: the speed slider's snapping, the speed and page
// labels, which slider the ticker mode enables, and the pinned item's row.
// Reads and writes the settings of `model`; main thread.
class TickerTab {
public:
    // The sliders run over the whole range the settings take.
    static constexpr AppSettings::Limits speedRange = AppSettings::scrollSpeedLimits;
    static constexpr AppSettings::Limits pageRange = AppSettings::pageIntervalLimits;
    // The speed slider sticks to a snap speed (AppSettings::scrollSpeedSnaps)
    // within this many points per second of it, either side, bound included.
    static constexpr double snapDistance = 3;

    explicit TickerTab(SettingsModel& model)
        : m_model(model) {}

    // The speed a slider value `value` stores: the first snap speed within
    // snapDistance of it, else `value` rounded to a whole number, halves away
    // from zero.
    static double snappedSpeed(double value);

    // The stored speed, where the speed slider stands.
    double speed() const;
    // Stores snappedSpeed(value).
    void moveSpeedSlider(double value);
    // "Still" for a speed of 0, else "40 pt/s" (the whole-number part).
    std::string speedLabel() const;
    // "6 s": the whole-number part of the page interval.
    std::string pageLabel() const;
    // The speed row works only while the ticker scrolls, the page row only
    // while it pages.
    bool isSpeedEnabled() const;
    bool isPageEnabled() const;

    // The pinned row's text: the pinned item's title when the strip shows it;
    // "Not on right now" when an item is pinned but not shown; "Nothing" when
    // nothing is pinned.
    std::string pinnedText() const;
    // Whether anything is pinned, which the Unpin button needs.
    bool canUnpin() const;
    void unpin();

private:
    SettingsModel& m_model;
};

} // namespace corvane
