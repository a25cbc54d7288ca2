#pragma once

#include <string_view>

namespace corvane {

// `text` without spaces and tabs at either end: the optional white space around
// HTTP header values and around what a user types. Other white space (line
// breaks, no-break spaces) stays. A view into `text`; any thread.
constexpr std::string_view trimmedBlanks(std::string_view text) {
    constexpr std::string_view blanks = " \t";
    const size_t first = text.find_first_not_of(blanks);
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

} // namespace corvane
