#pragma once

#include <clocale>
#include <string>

namespace corvane::testing {

// Sets the C process locale for the life of the guard, as Qt does in the
// application, so tests can prove that fixed-format texts ignore it.
class ProcessLocaleGuard {
public:
    explicit ProcessLocaleGuard(const char* name) {
        if (const char* current = std::setlocale(LC_ALL, nullptr))
            m_previous = current;
        m_applied = std::setlocale(LC_ALL, name) != nullptr;
    }
    ~ProcessLocaleGuard() { std::setlocale(LC_ALL, m_previous.c_str()); }
    ProcessLocaleGuard(const ProcessLocaleGuard&) = delete;
    ProcessLocaleGuard& operator=(const ProcessLocaleGuard&) = delete;

    // False when the machine lacks the locale.
    bool applied() const { return m_applied; }

private:
    std::string m_previous = "C";
    bool m_applied = false;
};

} // namespace corvane::testing
