#pragma once

#include "engine/system/AlertNote.h"
#include "engine/system/NotifierStatus.h"

#include <functional>
#include <vector>

namespace corvane {

// What the window asks of the desktop's notifications: whether they can be
// shown, posting the planner's notes, asking for permission and opening the
// desktop's notification settings. The program's notifier speaks to the
// desktop's notification service (platform/dbus Notifier); tests record. Main
// thread only; answers arrive on the main thread.
class AlertNotifier {
public:
    using Status = NotifierStatus;

    virtual ~AlertNotifier() = default;

    virtual Status status() const = 0;
    // Whether start() has run.
    virtual bool isStarted() const = 0;
    // Starts listening for clicks on the application's notifications, once.
    virtual void start() = 0;
    // Reads whether notifications can be shown into status() and hands it to `done`.
    virtual void refreshStatus(std::function<void(Status)> done) = 0;
    // Asks to show notifications; hands `done` the answer.
    virtual void requestPermission(std::function<void(bool granted)> done) = 0;
    // Posts each note, in order, with or without sound; nothing for an empty list.
    virtual void post(const std::vector<AlertNote>& notes, bool sound) = 0;
    // Opens the desktop's notification settings, best effort.
    virtual void openSystemSettings() = 0;

    // Called with the new status() each time the notification service coming or
    // going changes it, once the status has been read or asked or the notifier
    // started. Set by the owner; main thread.
    std::function<void(Status)> onStatusChange;

protected:
    AlertNotifier() = default;
    AlertNotifier(const AlertNotifier&) = default;
    AlertNotifier& operator=(const AlertNotifier&) = default;
};

} // namespace corvane
