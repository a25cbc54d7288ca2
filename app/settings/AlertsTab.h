#pragma once

#include "app/alerts/AlertKind.h"

#include <optional>
#include <string>
#include <vector>

namespace corvane {

class SettingsModel;

// The rules of the Alerts tab: the permission sentence, which kinds of change
// are listed under which heading, and each kind's Pulse and Notify checkboxes
// over the stored lists mutedPulseKinds and notifyKinds (texts of ChangeKind).
// An edit of a list removes every copy of the kind's text, appends one when the
// kind is to be listed and writes the whole list back, once; entries of other
// kinds, shown or not, keep their order. The tab never switches notifications
// itself: it asks the model's onSetNotifications. Main thread.
class AlertsTab {
public:
    explicit AlertsTab(SettingsModel& model)
        : m_model(model) {}

    // The sentence under "Send notifications": none while notifications are off
    // (unless the desktop refused them or has no notification service) or the
    // permission is not known; the refusal; that no service is running; or that
    // they are allowed, saying so when demo mode holds them back.
    std::optional<std::string> statusLine() const;
    // The button to the desktop's notification settings shows while they are
    // refused; with no service there is nothing there to turn on.
    bool offersSystemSettings() const;
    // The test notification can be sent only where notifications are allowed.
    bool canSendTest() const;

    // The kinds listed, under their headings: those of the shown categories and
    // followed sports, and the kinds of every event.
    std::vector<AlertKindGroup> groups() const;

    bool pulses(const ChangeKind& kind) const;
    void setPulses(const ChangeKind& kind, bool on);
    bool notifies(const ChangeKind& kind) const;
    void setNotifies(const ChangeKind& kind, bool on);

    // Asks the notch controller to switch notifications on or off; nothing
    // without a callback.
    void setNotifications(bool on);

    // `list` without any copy of `kind`, with it appended once when `listed`.
    static std::vector<std::string> edited(const std::vector<std::string>& list, const ChangeKind& kind,
                                           bool listed);

private:
    SettingsModel& m_model;
};

} // namespace corvane
