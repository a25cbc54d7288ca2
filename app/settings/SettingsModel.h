#pragma once

#include "engine/system/NotifierStatus.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace corvane {

class AppSettings;
class FollowSearch;
class Secrets;
class SymbolSearch;

// The model behind the settings window: the settings themselves, the secrets,
// the two searches, and what the window shows of the running feed (its status,
// credits, request quotas, pinned item and notification permission), which the
// notch controller writes. Main thread only; everything handed in must outlive
// the model.
class SettingsModel {
public:
    enum class Tab { general, following, markets, ticker, alerts, placement, data };

    SettingsModel(AppSettings& settings, Secrets& secrets, FollowSearch& followSearch,
                  SymbolSearch& symbolSearch);
    SettingsModel(const SettingsModel&) = delete;
    SettingsModel& operator=(const SettingsModel&) = delete;

    AppSettings& settings() const { return m_settings; }
    Secrets& secrets() const { return m_secrets; }
    FollowSearch& followSearch() const { return m_followSearch; }
    SymbolSearch& symbolSearch() const { return m_symbolSearch; }

    // Written by the controller.
    std::vector<std::string> statusLines;
    std::vector<std::string> attributionLines;
    std::vector<std::string> quotaLines;
    std::optional<std::string> pinnedTitle;
    NotifierStatus notificationStatus = NotifierStatus::unknown;

    // The window's requests, handled by the controller.
    std::function<void()> onShowWelcome;
    std::function<void(bool enabled)> onSetNotifications;
    std::function<void()> onTestNotification;
    std::function<void()> onOpenNotificationSettings;

private:
    AppSettings& m_settings;
    Secrets& m_secrets;
    FollowSearch& m_followSearch;
    SymbolSearch& m_symbolSearch;
};

} // namespace corvane
