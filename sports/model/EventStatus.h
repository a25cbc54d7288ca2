#pragma once

#include "engine/base/CaseAccess.h"
#include "engine/base/Instant.h"
#include "engine/base/Json.h"

#include <functional>
#include <optional>
#include <string>
#include <variant>

namespace corvane {

// Where a sports event stands in time. Equal when the case and its payload are
// equal. JSON is the one-key object {"scheduled": {"start": 0}}, {"live": {}},
// {"break": {"reason": "Tea"}}, {"finished": {"at"?}}, {"abandoned": {"reason"?}},
// instants as seconds since 2001-01-01T00:00:00Z; reading ignores keys that name
// no case and fails on none or several case keys.
struct EventStatus : CaseAccess<EventStatus> {
    struct Scheduled {
        Instant start; // the planned start
        bool operator==(const Scheduled&) const = default;
    };
    struct Live {
        bool operator==(const Live&) const = default;
    };
    struct Break {
        std::string reason; // display text
        bool operator==(const Break&) const = default;
    };
    struct Finished {
        std::optional<Instant> at; // when it ended, where known
        bool operator==(const Finished&) const = default;
    };
    struct Abandoned {
        std::optional<std::string> reason; // where known
        bool operator==(const Abandoned&) const = default;
    };

    using Value = std::variant<Scheduled, Live, Break, Finished, Abandoned>;
    Value value;

    EventStatus(Scheduled v)
        : value(v) {}
    EventStatus(Live v)
        : value(v) {}
    EventStatus(Break v)
        : value(std::move(v)) {}
    EventStatus(Finished v)
        : value(v) {}
    EventStatus(Abandoned v)
        : value(std::move(v)) {}

    static EventStatus scheduled(Instant start) { return Scheduled{start}; }
    static EventStatus live() { return Live{}; }
    static EventStatus break_(std::string reason) { return Break{std::move(reason)}; }
    static EventStatus finished(std::optional<Instant> at = std::nullopt) { return Finished{at}; }
    static EventStatus abandoned(std::optional<std::string> reason = std::nullopt) {
        return Abandoned{std::move(reason)};
    }

    bool operator==(const EventStatus&) const = default;

    static EventStatus fromJson(const JsonValue& json);
    Json toJson() const;
};

} // namespace corvane

template <>
struct std::hash<corvane::EventStatus> {
    size_t operator()(const corvane::EventStatus& status) const noexcept;
};
