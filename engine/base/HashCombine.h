#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <vector>

namespace corvane {

// Mixes one more value into a running hash, so that a value type can hash over
// every field in declared order (a field's position changes the result).
inline void hashCombine(size_t& seed, size_t value) {
    seed ^= value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2);
}

// Mixes in std::hash of `value`; optionals and vectors element by element.
template <class T>
void hashCombineValue(size_t& seed, const T& value) {
    hashCombine(seed, std::hash<T>{}(value));
}
template <class T>
void hashCombineValue(size_t& seed, const std::optional<T>& value);
template <class T>
void hashCombineValue(size_t& seed, const std::vector<T>& values);

// An absent value hashes apart from every present one.
template <class T>
void hashCombineValue(size_t& seed, const std::optional<T>& value) {
    hashCombine(seed, value.has_value());
    if (value)
        hashCombineValue(seed, *value);
}

template <class T>
void hashCombineValue(size_t& seed, const std::vector<T>& values) {
    hashCombine(seed, values.size());
    for (const auto& value : values)
        hashCombineValue(seed, value);
}

} // namespace corvane
