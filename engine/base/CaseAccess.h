#pragma once

#include <variant>

namespace corvane {

// The case tests of an enumeration with payloads: a struct whose public `value` is
// a std::variant of its case structs derives from CaseAccess<itself> and gets
// `is<Case>()` and `as<Case>()` (null when it holds another case).
template <class Self>
class CaseAccess {
public:
    template <class Case>
    bool is() const {
        return std::holds_alternative<Case>(self().value);
    }
    template <class Case>
    const Case* as() const {
        return std::get_if<Case>(&self().value);
    }

    bool operator==(const CaseAccess&) const = default;

private:
    const Self& self() const { return static_cast<const Self&>(*this); }
};

} // namespace corvane
