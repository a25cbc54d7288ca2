#pragma once

#include "app/settings/SettingsModel.h"

#include <optional>

namespace corvane {

// Owns the settings window over a SettingsModel: no window until it is first
// shown. The program's controller makes a Qt window; tests record. Main thread
// only.
class SettingsWindowController {
public:
    virtual ~SettingsWindowController() = default;

    // Whether the window exists and is on the screen.
    virtual bool isWindowVisible() const = 0;
    // Selects `tab` when one is given, creates the window on first use and
    // brings it to the front.
    virtual void show(std::optional<SettingsModel::Tab> tab) = 0;

protected:
    SettingsWindowController() = default;
    SettingsWindowController(const SettingsWindowController&) = default;
    SettingsWindowController& operator=(const SettingsWindowController&) = default;
};

} // namespace corvane
