#pragma once

#include <string>
#include <string_view>

namespace corvane {

// Unicode operations on UTF-8 texts through ICU, independent of the process locale.
class UnicodeText {
public:
    // Full Unicode upper-casing with no locale rules ("straße" -> "STRASSE", "i" -> "I").
    static std::string uppercased(std::string_view text);
    // Each word (a run between Unicode white space) with its first letter in title
    // case and the rest in lower case, with no locale rules: "LEAD CHANGE" -> "Lead
    // Change", "UP 2%" -> "Up 2%". White space is kept as it stands.
    static std::string capitalized(std::string_view text);
    // Case- and diacritic-insensitive folding as under "en_US_POSIX": "Świątek" and
    // "SWIATEK" fold to the same text. For comparing and searching, never for display.
    static std::string folded(std::string_view text);
    // Without Unicode white space and line breaks at either end.
    static std::string trimmed(std::string_view text);
};

} // namespace corvane
