#pragma once

#include "engine/base/CaseAccess.h"
#include "engine/base/HashCombine.h"

#include <functional>
#include <string>
#include <variant>

namespace corvane {

// How often an item in a given state wants its source's live kind polled.
struct CadenceRule : CaseAccess<CadenceRule> {
    // The refresh mode's interval.
    struct Mode {
        bool operator==(const Mode&) const = default;
    };
    // The refresh mode's interval, but never shorter than `seconds`.
    struct AtLeast {
        double seconds = 0;
        bool operator==(const AtLeast&) const = default;
    };
    // Exactly `seconds`, whatever the refresh mode.
    struct Fixed {
        double seconds = 0;
        bool operator==(const Fixed&) const = default;
    };
    // No interval of its own; an item that has just finished earns one confirming fetch.
    struct Once {
        bool operator==(const Once&) const = default;
    };
    // No interval of its own.
    struct Never {
        bool operator==(const Never&) const = default;
    };

    using Value = std::variant<Mode, AtLeast, Fixed, Once, Never>;
    Value value;

    CadenceRule(Mode v)
        : value(v) {}
    CadenceRule(AtLeast v)
        : value(v) {}
    CadenceRule(Fixed v)
        : value(v) {}
    CadenceRule(Once v)
        : value(v) {}
    CadenceRule(Never v)
        : value(v) {}

    static CadenceRule mode() { return Mode{}; }
    static CadenceRule atLeast(double seconds) { return AtLeast{seconds}; }
    static CadenceRule fixed(double seconds) { return Fixed{seconds}; }
    static CadenceRule once() { return Once{}; }
    static CadenceRule never() { return Never{}; }

    // "mode", "atLeast(120.0)", "fixed(30.0)", "once", "never": for logs and test output.
    std::string description() const;

    // Same case and, for atLeast and fixed, numerically equal seconds.
    bool operator==(const CadenceRule&) const = default;
};

} // namespace corvane

template <>
struct std::hash<corvane::CadenceRule> {
    size_t operator()(const corvane::CadenceRule& rule) const noexcept {
        double seconds = 0;
        if (auto* a = rule.as<corvane::CadenceRule::AtLeast>())
            seconds = a->seconds;
        else if (auto* f = rule.as<corvane::CadenceRule::Fixed>())
            seconds = f->seconds;
        size_t seed = 0;
        corvane::hashCombine(seed, rule.value.index());
        corvane::hashCombineValue(seed, seconds);
        return seed;
    }
};
