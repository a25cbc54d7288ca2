#pragma once

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace corvane {

// The header fields of a request or a response, in order. Names compare without
// regard to ASCII letter case ("retry-after" finds "Retry-After").
class HTTPHeaders {
public:
    struct Field {
        std::string name;
        std::string value;
        bool operator==(const Field&) const = default;
    };

    HTTPHeaders() = default;
    // Each pair is set() in turn, so a later pair replaces an earlier one of the same name.
    HTTPHeaders(std::initializer_list<std::pair<std::string, std::string>> fields);

    // Replaces every field of that name by one field with `value`, kept where the
    // first such field was; appends it when there was none.
    void set(std::string name, std::string value);
    // Appends a field even when one of that name exists (a response may repeat a field).
    void add(std::string name, std::string value);
    // Removes every field of that name.
    void remove(std::string_view name);

    // The value of the first field of that name; absent when there is none.
    std::optional<std::string> value(std::string_view name) const;
    bool contains(std::string_view name) const { return value(name).has_value(); }

    const std::vector<Field>& fields() const { return m_fields; }
    size_t size() const { return m_fields.size(); }
    bool empty() const { return m_fields.empty(); }

    bool operator==(const HTTPHeaders&) const = default;

    // Whether two header names are the same field.
    static bool sameName(std::string_view a, std::string_view b);

private:
    std::vector<Field> m_fields;
};

} // namespace corvane
