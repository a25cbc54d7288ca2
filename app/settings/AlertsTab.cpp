/*
 * Turns the stored settings and the notification status into what the tab shows, and checkbox
 * changes back into stored lists. Nothing is cached here: queries read the model on each call. The
 * two lists have opposite senses: a kind's text in `mutedPulseKinds` switches its pulse off, while
 * in `notifyKinds` it switches notifying on.
 */
#include "app/settings/AlertsTab.h"

#include "app/following/FollowList.h"
#include "app/persistence/AppSettings.h"
#include "app/settings/SettingsModel.h"

#include <algorithm>

namespace corvane {

namespace {

bool contains(const std::vector<std::string>& list, const ChangeKind& kind) {
    return std::find(list.begin(), list.end(), kind.rawValue) != list.end();
}

} // namespace

std::optional<std::string> AlertsTab::statusLine() const {
    const NotifierStatus status = m_model.notificationStatus();
    const AppSettings& settings = m_model.settings();
    // A refusal or a missing service is why the switch is off, so it shows either way.
    const bool saysWhyOff = status == NotifierStatus::denied || status == NotifierStatus::unavailable;
    // With notifications off, `allowed` gives no sentence here, while `denied` goes on to its
    // explanation below.
    if (!settings.notificationsEnabled() && !saysWhyOff)
        return std::nullopt;
    switch (status) {
    case NotifierStatus::unknown:
    case NotifierStatus::notAsked:
        return std::nullopt;
    case NotifierStatus::denied:
        return "Turned off for Lumaro in system settings.";
    case NotifierStatus::unavailable:
        return "No notification service is running.";
    case NotifierStatus::allowed:
        return settings.demoMode() ? "Allowed. None are sent while Demo mode is on." : "Allowed.";
    }
    // Reached only by a value outside the listed cases, as each of them returns.
    return std::nullopt;
}

bool AlertsTab::offersSystemSettings() const {
    return m_model.notificationStatus() == NotifierStatus::denied;
}

bool AlertsTab::canSendTest() const {
    return m_model.notificationStatus() == NotifierStatus::allowed;
}

std::vector<AlertKindGroup> AlertsTab::groups() const {
    const AppSettings& settings = m_model.settings();
    return AlertKind::groups(settings.showSports(), settings.showMarkets(),
                             FollowList::sports(settings.follows()));
}

bool AlertsTab::pulses(const ChangeKind& kind) const {
    return !contains(m_model.settings().mutedPulseKinds(), kind);
}

void AlertsTab::setPulses(const ChangeKind& kind, bool on) {
    AppSettings& settings = m_model.settings();
    // The flag is inverted because this list holds the muted kinds: `on` false puts the kind in,
    // true takes it out.
    settings.setMutedPulseKinds(edited(settings.mutedPulseKinds(), kind, !on));
}

bool AlertsTab::notifies(const ChangeKind& kind) const {
    return contains(m_model.settings().notifyKinds(), kind);
}

void AlertsTab::setNotifies(const ChangeKind& kind, bool on) {
    AppSettings& settings = m_model.settings();
    settings.setNotifyKinds(edited(settings.notifyKinds(), kind, on));
}

void AlertsTab::setNotifications(bool on) {
    if (m_model.onSetNotifications)
        m_model.onSetNotifications(on);
}

std::vector<std::string> AlertsTab::edited(const std::vector<std::string>& list, const ChangeKind& kind,
                                           bool listed) {
    // Built apart from `list`, which the caller's settings may still own. For a, b, a and kind a,
    // the result is b, a when listed and b alone when not; listing a kind again therefore moves it
    // to the end.
    std::vector<std::string> result;
    std::copy_if(list.begin(), list.end(), std::back_inserter(result),
                 [&](const std::string& entry) { return entry != kind.rawValue; });
    if (listed)
        result.push_back(kind.rawValue);
    return result;
}

} // namespace corvane
