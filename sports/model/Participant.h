#pragma once

#include "engine/base/Json.h"

#include <functional>
#include <optional>
#include <string>

namespace corvane {

// A team or player taking part in an event. Values are stored as given.
// JSON: {"id", "name", "code", "country"?}.
struct Participant {
    std::string id{};   // identifier at its source
    std::string name{}; // display name, used in texts and web searches
    std::string code{}; // short code, used in labels, tags and follows
    // Two-letter country code or "GB-ENG", "GB-SCT", "GB-WLS"; only for the flag.
    std::optional<std::string> country{};

    // The flag emoji of `country`; absent without a country or for an unusable one.
    std::optional<std::string> flag() const;

    bool operator==(const Participant&) const = default;

    static Participant fromJson(const JsonValue& value);
    Json toJson() const;
};

} // namespace corvane

template <>
struct std::hash<corvane::Participant> {
    size_t operator()(const corvane::Participant& participant) const noexcept;
};
