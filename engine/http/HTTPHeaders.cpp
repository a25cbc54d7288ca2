/*
 * Keeps header fields in one vector, in order, and finds them by a linear scan that ignores ASCII
 * letter case. Building from a list goes through set, so repeated names collapse into one, while
 * add is the way to hold several fields of one name.
 */
#include "engine/http/HTTPHeaders.h"

#include <algorithm>

namespace corvane {

namespace {

// Folds A to Z only, whatever the locale; other bytes pass unchanged.
char lowered(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

} // namespace

HTTPHeaders::HTTPHeaders(std::initializer_list<std::pair<std::string, std::string>> fields) {
    for (const auto& [name, value] : fields)
        set(name, value);
}

bool HTTPHeaders::sameName(std::string_view a, std::string_view b) {
    // The sizes must match first: this form of std::equal would read past the end of a shorter b.
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return lowered(x) == lowered(y); });
}

void HTTPHeaders::set(std::string name, std::string value) {
    auto first = std::find_if(m_fields.begin(), m_fields.end(),
                              [&](const Field& f) { return sameName(f.name, name); });
    if (first == m_fields.end()) {
        m_fields.push_back({std::move(name), std::move(value)});
        return;
    }
    first->name = std::move(name);
    first->value = std::move(value);
    // The parameter has been moved from, so the comparison reads the stored name. Erasing starts
    // after first, which keeps this reference valid: setting "a" on A, B, a leaves a, B.
    const std::string& kept = first->name;
    m_fields.erase(std::remove_if(std::next(first), m_fields.end(),
                                  [&](const Field& f) { return sameName(f.name, kept); }),
                   m_fields.end());
}

void HTTPHeaders::add(std::string name, std::string value) {
    m_fields.push_back({std::move(name), std::move(value)});
}

void HTTPHeaders::remove(std::string_view name) {
    std::erase_if(m_fields, [&](const Field& f) { return sameName(f.name, name); });
}

std::optional<std::string> HTTPHeaders::value(std::string_view name) const {
    for (const auto& field : m_fields)
        if (sameName(field.name, name))
            return field.value;
    return std::nullopt;
}

} // namespace corvane
