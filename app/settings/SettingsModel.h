#pragma once

#include "app/settings/LoginItem.h"
#include "engine/base/ObserverList.h"
#include "engine/base/RawValueEnum.h"
#include "engine/system/NotifierStatus.h"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace corvane {

class AppSettings;
class FollowSearch;
class Secrets;
class SymbolSearch;

// The model the settings window reads besides the settings themselves: the
// secrets and the two searches it edits through, the tab shown, what the
// window shows of the running feed (source status, credits, request estimates,
// the pinned item's title and the notification permission), which the notch
// controller writes, and whether the program starts at login.
//
// Observable: each setter notifies the observers with its field when the value
// really changes, and only then. The four callbacks are plain fields, set once
// by the notch controller; a request whose callback is unset does nothing.
//
// Main thread only; everything handed in must outlive the model.
class SettingsModel {
public:
    // The window's tabs, in the order of its tab bar; the raw value is the
    // tab's index there.
    enum class Tab { general, following, markets, ticker, alerts, placement, data };

    enum class Field {
        selectedTab,
        statusLines,
        attributionLines,
        quotaLines,
        pinnedTitle,
        startsAtLogin,
        loginItemProblem,
        notificationStatus,
    };

    // Reads whether the login item is on.
    SettingsModel(AppSettings& settings, Secrets& secrets, FollowSearch& followSearch,
                  SymbolSearch& symbolSearch, LoginItem loginItem);
    SettingsModel(const SettingsModel&) = delete;
    SettingsModel& operator=(const SettingsModel&) = delete;

    AppSettings& settings() const { return m_settings; }
    Secrets& secrets() const { return m_secrets; }
    FollowSearch& followSearch() const { return m_followSearch; }
    SymbolSearch& symbolSearch() const { return m_symbolSearch; }

    // The tab shown; general at first, kept while the window is closed.
    Tab selectedTab() const { return m_selectedTab; }
    void setSelectedTab(Tab tab);

    // Written by the notch controller before the window opens and after every
    // update while it is visible.
    const std::vector<std::string>& statusLines() const { return m_statusLines; }
    void setStatusLines(std::vector<std::string> lines);
    const std::vector<std::string>& attributionLines() const { return m_attributionLines; }
    void setAttributionLines(std::vector<std::string> lines);
    // The daily request estimates shown under the refresh choice.
    const std::vector<std::string>& quotaLines() const { return m_quotaLines; }
    void setQuotaLines(std::vector<std::string> lines);
    // The label of the pinned item among the items shown; none when nothing
    // pinned is shown.
    const std::optional<std::string>& pinnedTitle() const { return m_pinnedTitle; }
    void setPinnedTitle(std::optional<std::string> title);
    // The notification permission as last read or asked.
    NotifierStatus notificationStatus() const { return m_notificationStatus; }
    void setNotificationStatus(NotifierStatus status);

    // Whether the login item is on, as last read from it.
    bool startsAtLogin() const { return m_startsAtLogin; }
    // The last login item change's problem; none after a change that worked.
    const std::optional<std::string>& loginItemProblem() const { return m_loginItemProblem; }
    // Switches the login item on or off, keeps the change's problem (or none)
    // and then reads the login item's real state into startsAtLogin, which is
    // not necessarily `enabled`.
    void setStartsAtLogin(bool enabled);

    // Shows the welcome card again.
    std::function<void()> onShowWelcome;
    // Switches notifications on (asking for permission) or off.
    std::function<void(bool enabled)> onSetNotifications;
    // Posts the test notification.
    std::function<void()> onTestNotification;
    // Opens the desktop's notification settings.
    std::function<void()> onOpenNotificationSettings;

    // Calls `onChange` with each field whose value changed, right after it
    // changed, until the subscription ends.
    [[nodiscard]] Subscription observe(std::function<void(Field)> onChange);

private:
    template <class T>
    void assign(Field field, T& member, T value);

    AppSettings& m_settings;
    Secrets& m_secrets;
    FollowSearch& m_followSearch;
    SymbolSearch& m_symbolSearch;
    LoginItem m_loginItem;

    Tab m_selectedTab = Tab::general;
    std::vector<std::string> m_statusLines;
    std::vector<std::string> m_attributionLines;
    std::vector<std::string> m_quotaLines;
    std::optional<std::string> m_pinnedTitle;
    bool m_startsAtLogin = false;
    std::optional<std::string> m_loginItemProblem;
    NotifierStatus m_notificationStatus = NotifierStatus::unknown;
    ObserverList<Field> m_observers;
};

template <>
struct EnumRawValues<SettingsModel::Tab> {
    using Tab = SettingsModel::Tab;
    static constexpr std::array values{
        std::pair{Tab::general, int64_t{0}}, std::pair{Tab::following, int64_t{1}},
        std::pair{Tab::markets, int64_t{2}}, std::pair{Tab::ticker, int64_t{3}},
        std::pair{Tab::alerts, int64_t{4}},  std::pair{Tab::placement, int64_t{5}},
        std::pair{Tab::data, int64_t{6}},
    };
};

} // namespace corvane
