/*
 * Turns a set of pause reasons into text by testing each row of a table against the set.
 */
#include "app/feed/PauseReasons.h"

#include <array>
#include <string_view>
#include <utility>

namespace corvane {

namespace {

// A new member needs a row here, or summary() silently omits it.
constexpr std::array<std::pair<PauseReasons, std::string_view>, 6> words{{
    {PauseReasons::asleep, "asleep"},
    {PauseReasons::screenLocked, "screen locked"},
    {PauseReasons::displayOff, "display off"},
    {PauseReasons::switchedOut, "switched out"},
    {PauseReasons::hidden, "hidden"},
    {PauseReasons::offline, "offline"},
}};

} // namespace

std::string PauseReasons::summary() const {
    std::string text;
    for (const auto& [member, word] : words) {
        if (!contains(member))
            continue;
        // Raw value 33 (1 + 32) gives "asleep, offline".
        if (!text.empty())
            text += ", ";
        text += word;
    }
    return text;
}

} // namespace corvane
