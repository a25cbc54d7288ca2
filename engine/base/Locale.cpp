/*
 * Picks the user's locale from the environment, first non-empty variable first, and converts
 * identifiers to ICU locales.
 */
#include "engine/base/Locale.h"

#include <unicode/locid.h>

#include <cstdlib>
#include <string_view>

namespace corvane {

Locale::Locale(std::string identifier)
    : m_identifier(std::move(identifier)) {}

Locale Locale::fromEnvironment() {
    for (const char* name : {"LC_ALL", "LC_TIME", "LANG"}) {
        const char* value = std::getenv(name);
        if (!value || !*value)
            continue;
        std::string_view text(value);
        // "de_DE.UTF-8@euro" -> "de_DE"
        text = text.substr(0, text.find_first_of(".@"));
        // Compared after the encoding is cut off, so "C.UTF-8" also gives the POSIX locale.
        if (text == "C" || text == "POSIX")
            return posix();
        return Locale(std::string(text));
    }
    return posix();
}

icu::Locale Locale::icuLocale() const {
    return icu::Locale(m_identifier.c_str());
}

} // namespace corvane
