#include "app/settings/SettingsModel.h"

namespace corvane {

SettingsModel::SettingsModel(AppSettings& settings, Secrets& secrets, FollowSearch& followSearch,
                             SymbolSearch& symbolSearch)
    : m_settings(settings)
    , m_secrets(secrets)
    , m_followSearch(followSearch)
    , m_symbolSearch(symbolSearch) {}

} // namespace corvane
