#pragma once

#include "engine/base/DecodeError.h"

#include <nlohmann/json.hpp>

#include <concepts>
#include <cstdint>
#include <limits>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

namespace corvane {

// Every document keeps its members in the order they were read, so a reader can
// tell which of two entries came first.
using Json = nlohmann::ordered_json;

// How a type is read from and written to JSON. Specialise it, or give the type
//   static T fromJson(const JsonValue&);  and, unless it is only ever read,
//   Json toJson() const;
template <class T, class Enable = void>
struct JsonCoding;

class JsonValue;

template <class T>
concept MemberJsonDecodable = requires(const JsonValue& value) {
    { T::fromJson(value) } -> std::convertible_to<T>;
};

template <class T>
concept MemberJsonEncodable = requires(const T& t) {
    { t.toJson() } -> std::convertible_to<Json>;
};

// A JSON value together with its coding path. Reading never coerces between
// numbers, strings and booleans; every failure throws DecodeError with the path.
// A JsonValue refers into a document it does not own: keep the document alive.
class JsonValue {
public:
    explicit JsonValue(const Json& json, CodingPath path = {})
        : m_json(&json)
        , m_path(std::move(path)) {}

    const Json& raw() const { return *m_json; }
    const CodingPath& path() const { return m_path; }

    bool isNull() const { return m_json->is_null(); }
    bool isObject() const { return m_json->is_object(); }
    bool isArray() const { return m_json->is_array(); }
    bool isString() const { return m_json->is_string(); }
    bool isNumber() const { return m_json->is_number(); }

    // The member `key` of an object; throws keyNotFound when it is missing (a null
    // member is returned and fails only when read as a required value).
    JsonValue operator[](std::string_view key) const;
    // The member `key`, absent when it is missing or null.
    std::optional<JsonValue> optional(std::string_view key) const;
    // Whether the member is present and not null.
    bool contains(std::string_view key) const { return optional(key).has_value(); }

    template <class T>
    T get() const {
        return JsonCoding<T>::decode(*this);
    }
    template <class T>
    T get(std::string_view key) const {
        return (*this)[key].template get<T>();
    }
    // Missing and null both read as absent.
    template <class T>
    std::optional<T> getOptional(std::string_view key) const {
        auto member = optional(key);
        if (!member)
            return std::nullopt;
        return member->template get<T>();
    }

    // The elements of an array, each with its "Index i" path.
    std::vector<JsonValue> elements() const;
    // The members of an object in document order, each with its key path.
    std::vector<std::pair<std::string, JsonValue>> members() const;

    // For enumerations with payloads: the one case key of this object that is
    // among `caseNames` (other keys are ignored). Throws typeMismatch "Invalid
    // number of keys found, expected one." when none or several are present.
    std::pair<std::string, JsonValue> singleCase(std::span<const std::string_view> caseNames) const;

    // Typed failures at this value's path, for custom readers.
    [[noreturn]] void failTypeMismatch(std::string detail) const;
    [[noreturn]] void failDataCorrupted(std::string detail) const;
    [[noreturn]] void failNull() const;

    // Throws typeMismatch unless the value is of the given kind (null fails as valueNotFound).
    void requireObject() const;
    void requireArray() const;

private:
    const Json* m_json;
    CodingPath m_path;
};

// Parses bytes into a document; throws DecodeError dataCorrupted ("not valid JSON").
Json parseJson(std::string_view bytes);

template <class T>
T decodeJson(std::string_view bytes) {
    const Json document = parseJson(bytes);
    return JsonValue(document).get<T>();
}

template <class T>
Json toJson(const T& value) {
    return JsonCoding<T>::encode(value);
}

// Compact text, members in insertion order, numbers independent of the process locale.
template <class T>
std::string encodeJson(const T& value) {
    return toJson(value).dump();
}

// Writes `value` under `key` only when it is present.
template <class T>
void putOptional(Json& object, std::string_view key, const std::optional<T>& value) {
    if (value)
        object[std::string(key)] = toJson(*value);
}

// An enumeration with payloads: {"<case>": payload}.
inline Json encodeCase(std::string_view caseName, Json payload = Json::object()) {
    Json object = Json::object();
    object[std::string(caseName)] = std::move(payload);
    return object;
}

// ---------------------------------------------------------------------------
// Coding of the standard types.

// A record that is only read (a service's answer) has no encode, so writing one
// fails to compile.
template <MemberJsonDecodable T>
struct JsonCoding<T> {
    static T decode(const JsonValue& value) { return T::fromJson(value); }
    static Json encode(const T& value) requires MemberJsonEncodable<T> { return value.toJson(); }
};

template <>
struct JsonCoding<bool> {
    static bool decode(const JsonValue& value);
    static Json encode(bool value) { return value; }
};

template <>
struct JsonCoding<std::string> {
    static std::string decode(const JsonValue& value);
    static Json encode(const std::string& value) { return value; }
};

template <>
struct JsonCoding<double> {
    static double decode(const JsonValue& value);
    static Json encode(double value) { return value; }
};

// Whole numbers only: 3 and 3.0 read as 3; 3.5, or a value outside the type's
// range, fails as dataCorrupted.
int64_t decodeJsonInteger(const JsonValue& value, int64_t min, int64_t max);

template <std::integral T>
requires(!std::same_as<T, bool> && std::is_signed_v<T>) struct JsonCoding<T> {
    static T decode(const JsonValue& value) {
        return static_cast<T>(
            decodeJsonInteger(value, std::numeric_limits<T>::min(), std::numeric_limits<T>::max()));
    }
    static Json encode(T value) { return static_cast<int64_t>(value); }
};

template <class T>
struct JsonCoding<std::optional<T>> {
    static std::optional<T> decode(const JsonValue& value) {
        if (value.isNull())
            return std::nullopt;
        return value.get<T>();
    }
    static Json encode(const std::optional<T>& value) { return value ? toJson(*value) : Json(nullptr); }
};

template <class T>
struct JsonCoding<std::vector<T>> {
    static std::vector<T> decode(const JsonValue& value) {
        std::vector<T> out;
        for (const auto& element : value.elements())
            out.push_back(element.get<T>());
        return out;
    }
    static Json encode(const std::vector<T>& values) {
        Json array = Json::array();
        for (const auto& v : values)
            array.push_back(toJson(v));
        return array;
    }
};

template <class T>
struct JsonCoding<std::set<T>> {
    static std::set<T> decode(const JsonValue& value) {
        std::set<T> out;
        for (const auto& element : value.elements())
            out.insert(element.get<T>());
        return out;
    }
    static Json encode(const std::set<T>& values) {
        Json array = Json::array();
        for (const auto& v : values)
            array.push_back(toJson(v));
        return array;
    }
};

template <class T>
struct JsonCoding<std::map<std::string, T>> {
    static std::map<std::string, T> decode(const JsonValue& value) {
        std::map<std::string, T> out;
        for (const auto& [key, member] : value.members())
            out.insert_or_assign(key, member.template get<T>());
        return out;
    }
    static Json encode(const std::map<std::string, T>& values) {
        Json object = Json::object();
        for (const auto& [key, v] : values)
            object[key] = toJson(v);
        return object;
    }
};

} // namespace corvane
