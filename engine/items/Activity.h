/*
 * Holds one of five cases in a variant, together with the reason or instant that belongs to it.
 * The case constructors convert implicitly, which lets the named factories return a bare case.
 * Equality compares the case and its payload, and the hash draws on the same two, so equal
 * activities hash equal.
 */
#pragma once

#include "engine/base/CaseAccess.h"
#include "engine/base/HashCombine.h"
#include "engine/base/Instant.h"

#include <functional>
#include <string>
#include <variant>

namespace corvane {

// What an item is doing in time. It decides an item's fetch kind, cadence rule,
// display group, status dot, whether it counts as delayed, and the "started" and
// "finished" changes. Not written to JSON.
struct Activity : CaseAccess<Activity> {
    struct Live {
        bool operator==(const Live&) const = default;
    };
    // The reason counts in equality and in the hash, so two interruptions with different texts are
    // different activities.
    struct Interrupted {
        std::string reason; // display text
        bool operator==(const Interrupted&) const = default;
    };
    // The case alone makes an item scheduled: nothing here compares start with a clock, so a start
    // that has passed does not turn it into Live.
    struct Scheduled {
        Instant start;
        bool operator==(const Scheduled&) const = default;
    };
    struct Finished {
        Instant at;
        bool operator==(const Finished&) const = default;
    };
    struct Reference {
        bool operator==(const Reference&) const = default;
    };

    using Value = std::variant<Live, Interrupted, Scheduled, Finished, Reference>;
    Value value;

    Activity(Live v)
        : value(v) {}
    Activity(Interrupted v)
        : value(std::move(v)) {}
    Activity(Scheduled v)
        : value(v) {}
    Activity(Finished v)
        : value(v) {}
    Activity(Reference v)
        : value(v) {}

    static Activity live() { return Live{}; }
    static Activity interrupted(std::string reason) { return Interrupted{std::move(reason)}; }
    static Activity scheduled(Instant start) { return Scheduled{start}; }
    static Activity finished(Instant at) { return Finished{at}; }
    static Activity reference() { return Reference{}; }

    bool operator==(const Activity&) const = default;
};

} // namespace corvane

template <>
struct std::hash<corvane::Activity> {
    size_t operator()(const corvane::Activity& activity) const noexcept {
        size_t seed = 0;
        // The index goes in first because Live (0) and Reference (4) have no payload to tell them
        // apart, and because Scheduled and Finished may carry the same instant.
        corvane::hashCombine(seed, activity.value.index());
        if (auto* i = activity.as<corvane::Activity::Interrupted>())
            corvane::hashCombineValue(seed, i->reason);
        else if (auto* s = activity.as<corvane::Activity::Scheduled>())
            corvane::hashCombineValue(seed, s->start);
        else if (auto* f = activity.as<corvane::Activity::Finished>())
            corvane::hashCombineValue(seed, f->at);
        return seed;
    }
};
