/*
 * Keeps the window's state and passes every change of it through one template, which compares,
 * stores and then notifies. The login item is the exception in where its values come from: they
 * are what the item itself returns, not what the caller asked for.
 */
#include "app/settings/SettingsModel.h"

#include <utility>

namespace corvane {

// The last initializer asks the moved-in login item, so m_loginItem has to stay declared before
// m_startsAtLogin.
SettingsModel::SettingsModel(AppSettings& settings, Secrets& secrets, FollowSearch& followSearch,
                             SymbolSearch& symbolSearch, LoginItem loginItem)
    : m_settings(settings)
    , m_secrets(secrets)
    , m_followSearch(followSearch)
    , m_symbolSearch(symbolSearch)
    , m_loginItem(std::move(loginItem))
    , m_startsAtLogin(m_loginItem.isEnabled()) {}

template <class T>
void SettingsModel::assign(Field field, T& member, T value) {
    if (member == value)
        return;
    // Stored before the notification, so an observer that reads the model back gets the new value.
    member = std::move(value);
    m_observers.notify(field);
}

void SettingsModel::setSelectedTab(Tab tab) {
    assign(Field::selectedTab, m_selectedTab, tab);
}

void SettingsModel::setStatusLines(std::vector<std::string> lines) {
    assign(Field::statusLines, m_statusLines, std::move(lines));
}

void SettingsModel::setAttributionLines(std::vector<std::string> lines) {
    assign(Field::attributionLines, m_attributionLines, std::move(lines));
}

void SettingsModel::setQuotaLines(std::vector<std::string> lines) {
    assign(Field::quotaLines, m_quotaLines, std::move(lines));
}

void SettingsModel::setPinnedTitle(std::optional<std::string> title) {
    assign(Field::pinnedTitle, m_pinnedTitle, std::move(title));
}

void SettingsModel::setNotificationStatus(NotifierStatus status) {
    assign(Field::notificationStatus, m_notificationStatus, status);
}

void SettingsModel::setStartsAtLogin(bool enabled) {
    // The change is made here, as the argument is evaluated, and so comes before the state is read
    // below. Observers of loginItemProblem run while startsAtLogin still has its previous value.
    assign(Field::loginItemProblem, m_loginItemProblem, m_loginItem.setEnabled(enabled));
    assign(Field::startsAtLogin, m_startsAtLogin, m_loginItem.isEnabled());
}

Subscription SettingsModel::observe(std::function<void(Field)> onChange) {
    return m_observers.add(std::move(onChange));
}

} // namespace corvane
