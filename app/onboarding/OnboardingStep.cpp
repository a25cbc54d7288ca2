/*
 * Builds the flow's page list by filtering the raw-value table, whose order becomes the page
 * order; welcome, style and finish pass for any content, so the list is never empty.
 */
#include "app/onboarding/OnboardingStep.h"

namespace corvane {

std::vector<OnboardingStep> onboardingSteps(OnboardingContent content) {
    std::vector<OnboardingStep> steps;
    for (const auto& [step, name] : EnumRawValues<OnboardingStep>::values) {
        const bool isSports = step == OnboardingStep::sports || step == OnboardingStep::picks;
        if ((isSports && !content.showSports) || (step == OnboardingStep::markets && !content.showMarkets))
            continue;
        steps.push_back(step);
    }
    return steps;
}

} // namespace corvane
