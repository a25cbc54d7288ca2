#pragma once

#include "engine/base/RawValueEnum.h"

#include <array>
#include <string_view>
#include <vector>

namespace corvane {

// The pages of the first-run welcome flow, in the order they come (and are
// listed in the raw values). The raw value names a step in the log; a step is
// never stored.
enum class OnboardingStep {
    welcome, // what the strip should carry
    sports,  // which sports
    picks,   // teams, players and competitions per sport
    markets, // the market-data token
    style,   // ticker style, placement, refresh
    finish,  // summary and start
};

template <>
struct EnumRawValues<OnboardingStep> {
    static constexpr std::array values{
        std::pair{OnboardingStep::welcome, std::string_view("welcome")},
        std::pair{OnboardingStep::sports, std::string_view("sports")},
        std::pair{OnboardingStep::picks, std::string_view("picks")},
        std::pair{OnboardingStep::markets, std::string_view("markets")},
        std::pair{OnboardingStep::style, std::string_view("style")},
        std::pair{OnboardingStep::finish, std::string_view("finish")},
    };
};

// What the strip carries, as far as the flow's steps depend on it.
struct OnboardingContent {
    bool showSports = true;
    bool showMarkets = true;
};

// The steps the flow walks through for `content`: every step in order, the
// sports and picks only while sports are shown and the markets only while
// markets are.
std::vector<OnboardingStep> onboardingSteps(OnboardingContent content);

} // namespace corvane
