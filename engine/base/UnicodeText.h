#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace corvane {

// Unicode operations on UTF-8 texts through ICU, independent of the process locale.
class UnicodeText {
public:
    // Full Unicode upper-casing with no locale rules ("straße" -> "STRASSE", "i" -> "I").
    static std::string uppercased(std::string_view text);
    // Full Unicode lower-casing with no locale rules ("MONACO" -> "monaco" under every user locale).
    static std::string lowercased(std::string_view text);
    // Each word (a run between Unicode white space) with its first letter in title
    // case and the rest in lower case, with no locale rules: "LEAD CHANGE" -> "Lead
    // Change", "UP 2%" -> "Up 2%". White space is kept as it stands.
    static std::string capitalized(std::string_view text);
    // Case- and diacritic-insensitive folding as under "en_US_POSIX": "Świątek" and
    // "SWIATEK" fold to the same text. For comparing and searching, never for display.
    static std::string folded(std::string_view text);
    // The number of user-perceived characters (extended grapheme clusters): "·"
    // counts one, and so does "é" written as "e" and a combining accent.
    static size_t characterCount(std::string_view text);
    // Without Unicode white space and line breaks at either end.
    static std::string trimmed(std::string_view text);
    // Without spaces of every kind (Unicode Zs: no-break, em and ideographic
    // spaces too, unlike trimmedBlanks) and tabs at either end; line breaks stay.
    static std::string trimmedSpaces(std::string_view text);
};

} // namespace corvane
