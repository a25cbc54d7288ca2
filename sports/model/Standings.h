#pragma once

#include "engine/base/Identifier.h"
#include "engine/base/Instant.h"
#include "engine/base/Json.h"
#include "sports/model/Sport.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace corvane {

// A league or championship table with the competition's next event. A plain value
// compared over every field; rows stay in the order the provider gave them.
//
// JSON has one key per field; "next" is left out when absent and reads as absent
// when missing or null; every other key is required. Instants are seconds since
// 2001-01-01T00:00:00Z.
struct Standings {
    struct Row {
        int64_t position = 0;
        std::string code{}; // the text item tags and follow codes use
        std::string name{};
        double points = 0; // may be fractional

        bool operator==(const Row&) const = default;

        static Row fromJson(const JsonValue& value);
        Json toJson() const;
    };

    struct NextEvent {
        std::string code{}; // for F1 a race code
        std::string name{};
        Instant start{};

        bool operator==(const NextEvent&) const = default;

        static NextEvent fromJson(const JsonValue& value);
        Json toJson() const;
    };

    std::string id{}; // chosen by the provider
    Sport sport = Sport::cricket;
    std::string title{};
    std::vector<Row> rows{};
    std::optional<NextEvent> next{};
    Instant updatedAt{};
    SourceID source{};
    bool isStale = false; // the provider knows the table is out of date

    // The upper-case texts follows are matched against: the title and every row's code.
    std::set<std::string> tags() const;

    bool operator==(const Standings&) const = default;

    static Standings fromJson(const JsonValue& value);
    Json toJson() const;
};

} // namespace corvane

template <>
struct std::hash<corvane::Standings> {
    size_t operator()(const corvane::Standings& standings) const noexcept;
};
