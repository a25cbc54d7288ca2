#pragma once

#include <unicode/locid.h>

#include <string>

namespace corvane {

// A locale by its ICU identifier ("en_US", "de_DE", "en_US_POSIX"). A plain
// value, safe to copy and share between threads.
class Locale {
public:
    explicit Locale(std::string identifier = "en_US_POSIX");

    // The fixed locale of machine-readable texts.
    static Locale posix() { return Locale("en_US_POSIX"); }
    // The user's locale for dates and times, from LC_ALL, LC_TIME or LANG; the
    // POSIX locale when none is set or it is "C"/"POSIX".
    static Locale fromEnvironment();

    const std::string& identifier() const { return m_identifier; }
    icu::Locale icuLocale() const;

    bool operator==(const Locale&) const = default;

private:
    std::string m_identifier;
};

} // namespace corvane
