#pragma once

#include "engine/base/Json.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace corvane {

// An enumeration with raw values lists its cases beside it:
//
//   template <> struct EnumRawValues<StatusDot> {
//       static constexpr std::array values{std::pair{StatusDot::live, std::string_view("live")}, ...};
//   };
//
// Raw values are texts or 64-bit integers; JSON holds the raw value and any
// other value fails to decode as dataCorrupted.
template <class E>
struct EnumRawValues;

template <class E>
concept RawValueEnum = std::is_enum_v<E> && requires {
    EnumRawValues<E>::values;
};

template <RawValueEnum E>
constexpr auto rawValue(E value) {
    for (const auto& [e, raw] : EnumRawValues<E>::values)
        if (e == value)
            return raw;
    return decltype(EnumRawValues<E>::values[0].second){};
}

template <RawValueEnum E, class Raw>
constexpr std::optional<E> fromRawValue(const Raw& raw) {
    for (const auto& [e, r] : EnumRawValues<E>::values)
        if (r == raw)
            return e;
    return std::nullopt;
}

template <RawValueEnum E>
struct JsonCoding<E> {
    using Raw = std::remove_cvref_t<decltype(EnumRawValues<E>::values[0].second)>;

    static E decode(const JsonValue& value) {
        if constexpr (std::is_same_v<Raw, std::string_view>) {
            const auto text = value.get<std::string>();
            if (auto e = fromRawValue<E>(std::string_view(text)))
                return *e;
            value.failDataCorrupted("Cannot initialize from invalid raw value " + text);
        } else {
            const auto number = value.get<int64_t>();
            if (auto e = fromRawValue<E>(static_cast<Raw>(number)))
                return *e;
            value.failDataCorrupted("Cannot initialize from invalid raw value");
        }
    }
    static Json encode(E value) {
        if constexpr (std::is_same_v<Raw, std::string_view>)
            return std::string(rawValue(value));
        else
            return static_cast<int64_t>(rawValue(value));
    }
};

} // namespace corvane
