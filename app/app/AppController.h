#pragma once

namespace corvane {

// What start-up needs of the one controller that owns the notch window and
// everything hanging off it. Main thread only.
class AppController {
public:
    virtual ~AppController() = default;

    // Starts the monitors, the window and the feed.
    virtual void start() = 0;
    // Shows the settings window on the tab it chooses itself.
    virtual void openSettings() = 0;

protected:
    AppController() = default;
    AppController(const AppController&) = default;
    AppController& operator=(const AppController&) = default;
};

} // namespace corvane
