#pragma once

#include "app/window/ScreenMetrics.h"
#include "app/window/ScreenSource.h"
#include "engine/async/TimerService.h"

#include <QObject>

#include <functional>
#include <optional>
#include <vector>

class QScreen;

namespace corvane {

// Tells the window when the screens change (one attached or detached, a
// resolution, arrangement or scale change), picks the screen the strip belongs
// on and reads a screen's measurements. Qt reports one change as several
// signals; they reach onChange as one call on a later turn of the main loop.
// Main thread only; needs the Qt application. There is no stop: the observer
// watches until it is destroyed.
class ScreenObserver final : public ScreenSource {
public:
    // Registers nothing. `timers` must outlive the observer.
    explicit ScreenObserver(TimerService& timers);
    ScreenObserver(const ScreenObserver&) = delete;
    ScreenObserver& operator=(const ScreenObserver&) = delete;

    // Starts watching the screens; a second call does nothing.
    void start() override;
    // The target screen's name and measurements.
    std::optional<Screen> target() const override;

    // The screen to use (ScreenChoice over the application's screens, read by
    // their connector names); none when no screen is listed.
    static QScreen* targetScreen();
    // The screen's measurements now, in screen space (the primary screen being
    // the first one listed).
    static ScreenMetrics metrics(const QScreen& screen);

private:
    void watch(QScreen* screen);
    void changed();

    TimerService& m_timers;
    bool m_started = false;
    TimerService::TimerPtr m_pending;
    // Receives the signals; destroying it ends every connection.
    QObject m_context;
};

} // namespace corvane
