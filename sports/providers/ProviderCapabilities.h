#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>

namespace corvane {

// Which operations of the provider contract a provider really serves, as a set of
// bits: live 1, upcoming 2, standings 4, search 8. Callers check it before calling
// an operation.
struct ProviderCapabilities {
    int64_t rawValue = 0;

    static const ProviderCapabilities live;      // fetchLive returns events
    static const ProviderCapabilities upcoming;  // fetchUpcoming returns events
    static const ProviderCapabilities standings; // fetchStandings returns tables
    static const ProviderCapabilities search;    // searchEntities returns results

    constexpr ProviderCapabilities() = default;
    constexpr explicit ProviderCapabilities(int64_t rawValue)
        : rawValue(rawValue) {}
    // The union of the members: {ProviderCapabilities::live, ProviderCapabilities::search}.
    constexpr ProviderCapabilities(std::initializer_list<ProviderCapabilities> members) {
        for (ProviderCapabilities member : members)
            rawValue |= member.rawValue;
    }

    // Whether every bit of `other` is set here.
    constexpr bool contains(ProviderCapabilities other) const {
        return (rawValue & other.rawValue) == other.rawValue;
    }
    constexpr bool isEmpty() const { return rawValue == 0; }

    constexpr ProviderCapabilities operator|(ProviderCapabilities other) const {
        return ProviderCapabilities(rawValue | other.rawValue);
    }
    constexpr ProviderCapabilities operator&(ProviderCapabilities other) const {
        return ProviderCapabilities(rawValue & other.rawValue);
    }

    constexpr bool operator==(const ProviderCapabilities&) const = default;
};

inline constexpr ProviderCapabilities ProviderCapabilities::live{int64_t{1}};
inline constexpr ProviderCapabilities ProviderCapabilities::upcoming{int64_t{2}};
inline constexpr ProviderCapabilities ProviderCapabilities::standings{int64_t{4}};
inline constexpr ProviderCapabilities ProviderCapabilities::search{int64_t{8}};

} // namespace corvane

template <>
struct std::hash<corvane::ProviderCapabilities> {
    size_t operator()(const corvane::ProviderCapabilities& capabilities) const noexcept {
        return std::hash<int64_t>{}(capabilities.rawValue);
    }
};
