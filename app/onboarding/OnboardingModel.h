#pragma once

#include <functional>

namespace corvane {

class AppSettings;
class FollowSearch;
class Secrets;

// The first-run welcome flow shown in the notch: its steps over the settings,
// the secrets and the follow search, and the height of the card it needs. This
// build holds the first step only. Main thread only; everything handed in must
// outlive the model.
class OnboardingModel {
public:
    // The card's height on every step but the picks.
    static constexpr double baseHeight = 190;

    OnboardingModel(AppSettings& settings, Secrets& secrets, FollowSearch& search);
    OnboardingModel(const OnboardingModel&) = delete;
    OnboardingModel& operator=(const OnboardingModel&) = delete;

    // The flow's token button.
    std::function<void()> onAddToken;
    // The flow is done.
    std::function<void()> onFinish;
    // The card's height changed.
    std::function<void()> onResize;

    // The card's height now, in points.
    double height() const { return baseHeight; }

private:
    // What the later steps edit; the first step reads none of them.
    [[maybe_unused]] AppSettings& m_settings;
    [[maybe_unused]] Secrets& m_secrets;
    [[maybe_unused]] FollowSearch& m_search;
};

} // namespace corvane
