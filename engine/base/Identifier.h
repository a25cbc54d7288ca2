#pragma once

#include "engine/base/Json.h"

#include <compare>
#include <functional>
#include <ostream>
#include <string>
#include <string_view>

namespace corvane {

// A string-backed identifier. Each use is its own type (a SourceState cannot
// stand where a ChangeKind is wanted); any text is allowed, the empty text too.
// JSON holds the bare string; the description is the text itself.
template <class Self>
struct Identifier {
    std::string rawValue;

    Identifier() = default;
    Identifier(std::string raw)
        : rawValue(std::move(raw)) {}
    Identifier(const char* raw)
        : rawValue(raw) {}
    explicit Identifier(std::string_view raw)
        : rawValue(raw) {}

    const std::string& description() const { return rawValue; }

    friend bool operator==(const Self& a, const Self& b) { return a.rawValue == b.rawValue; }
    friend std::strong_ordering operator<=>(const Self& a, const Self& b) {
        return a.rawValue <=> b.rawValue;
    }
    friend std::ostream& operator<<(std::ostream& out, const Self& id) { return out << id.rawValue; }

    static Self fromJson(const JsonValue& value) { return Self(value.get<std::string>()); }
    Json toJson() const { return rawValue; }
};

// A data source: keys of per-source tables and of the request-count file.
struct SourceID : Identifier<SourceID> {
    using Identifier::Identifier;
};

// A source-level state of an item that selects a cadence rule.
struct SourceState : Identifier<SourceState> {
    using Identifier::Identifier;
};

// What kind of content an item is.
struct ItemCategory : Identifier<ItemCategory> {
    using Identifier::Identifier;
};

// The kind of a detected change: lower-case, dotted, prefixed with the sport or market.
struct ChangeKind : Identifier<ChangeKind> {
    using Identifier::Identifier;

    static const ChangeKind started;  // an item went live
    static const ChangeKind finished; // an item ended
};

inline const ChangeKind ChangeKind::started{"started"};
inline const ChangeKind ChangeKind::finished{"finished"};

template <class T>
concept IdentifierType = std::is_base_of_v<Identifier<T>, T>;

} // namespace corvane

template <corvane::IdentifierType T>
struct std::hash<T> {
    size_t operator()(const T& id) const noexcept { return std::hash<std::string>{}(id.rawValue); }
};
