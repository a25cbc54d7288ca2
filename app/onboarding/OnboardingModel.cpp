#include "app/onboarding/OnboardingModel.h"

namespace corvane {

OnboardingModel::OnboardingModel(AppSettings& settings, Secrets& secrets, FollowSearch& search)
    : m_settings(settings)
    , m_secrets(secrets)
    , m_search(search) {}

} // namespace corvane
