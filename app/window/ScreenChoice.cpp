/*
 * Picks a screen in up to three steps, from the strongest sign to the weakest, so a built-in panel
 * late in the list still beats an earlier screen with a top inset.
 */
#include "app/window/ScreenChoice.h"

#include <algorithm>

namespace corvane {

namespace {

char asciiLower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool startsWithIgnoringCase(std::string_view text, std::string_view prefix) {
    // The length test must come first: std::equal reads as many characters of `text` as `prefix`
    // has, so "DP" against "eDP" would run past its end.
    return text.size() >= prefix.size() &&
           std::equal(prefix.begin(), prefix.end(), text.begin(),
                      [](char a, char b) { return asciiLower(a) == asciiLower(b); });
}

} // namespace

bool ScreenChoice::isBuiltIn(std::string_view connector) {
    return std::any_of(builtInConnectors.begin(), builtInConnectors.end(),
                       [&](std::string_view prefix) { return startsWithIgnoringCase(connector, prefix); });
}

std::optional<size_t> ScreenChoice::target(const std::vector<Candidate>& screens) {
    if (screens.empty())
        return std::nullopt;
    for (size_t i = 0; i < screens.size(); ++i)
        if (isBuiltIn(screens[i].connector))
            return i;
    for (size_t i = 0; i < screens.size(); ++i)
        if (screens[i].safeAreaTop > 0)
            return i;
    return 0;
}

} // namespace corvane
