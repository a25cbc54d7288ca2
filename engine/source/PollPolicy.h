#pragma once

#include "engine/base/Identifier.h"
#include "engine/items/Activity.h"
#include "engine/source/CadenceRule.h"

#include <map>
#include <optional>

namespace corvane {

// A source's cadence settings: a rule per source state that overrides the rule
// an item's activity selects, and the source's timing constants (seconds).
struct PollPolicy {
    static constexpr double defaultStartingSoonWindow = 1800;
    static constexpr double defaultStartingSoon = 300;
    static constexpr double defaultScheduledLater = 3600;
    static constexpr double defaultIdle = 3600;
    static constexpr double defaultReference = 21600;
    static constexpr double defaultConfirmDelay = 60;
    static constexpr double defaultLatency = 0;
    // The rule of an interrupted item when no state rule applies.
    static constexpr double interruptedInterval = 120;

    std::map<SourceState, CadenceRule> rules;
    // How long before its scheduled start an item counts as starting soon.
    double startingSoonWindow = defaultStartingSoonWindow;
    // The upcoming kind's interval while some item of the source is starting soon.
    double startingSoon = defaultStartingSoon;
    // The upcoming kind's interval otherwise; the rule of scheduled items.
    double scheduledLater = defaultScheduledLater;
    // The live kind's interval when no item asks for one, and the cap on any that does.
    double idle = defaultIdle;
    // The reference kind's interval; the rule of reference items.
    double reference = defaultReference;
    // How long after the last live fetch a just-finished item is fetched again.
    double confirmDelay = defaultConfirmDelay;
    // The known delay of the source's live data, for judging staleness.
    double latency = defaultLatency;
    // When present, the interval of every kind in every mode, manual and low
    // power included; nothing pulls a due date earlier.
    std::optional<double> constantInterval;

    PollPolicy() = default;
    explicit PollPolicy(std::map<SourceState, CadenceRule> rules)
        : rules(std::move(rules)) {}

    // No rules, every field at its default: the policy of a source that supplies
    // none. Built once, thread-safely, on first use.
    static const PollPolicy& standard();
    // No rules, every field at its default, and a constant interval of `seconds`.
    static PollPolicy constant(double seconds);

    // The state's rule when `rules` has one, whatever the activity; otherwise by
    // activity: interrupted atLeast(120), scheduled fixed(scheduledLater),
    // finished once, live mode, reference fixed(reference).
    CadenceRule rule(const SourceState& state, const Activity& activity) const;

    bool operator==(const PollPolicy&) const = default;
};

} // namespace corvane
