/*
 * Checks how change pulses turn into a takeover of the ticker. Takeover::from gets the pulses, the
 * current items, an optional pin and a policy, and gives nullopt when no pulse qualifies. The
 * first test covers which pulse wins, the second what the resulting takeover shows, combining text
 * from the pulse with text and dot from its item.
 */
#include "app/ticker/Takeover.h"

#include <gtest/gtest.h>

namespace corvane {
namespace {

using E = TextSegment::Emphasis;
using Pulse = ChangeDetector::Pulse;

TickerItem item(const std::string& id, std::string label, std::string value,
                std::optional<StatusDot> dot = StatusDot::live) {
    TickerItem item;
    item.id = id;
    item.source = "demo";
    item.category = "sports";
    item.dot = dot;
    item.text.label = std::move(label);
    item.text.value = std::move(value);
    return item;
}

// A missing summary and an empty one are different inputs: nullopt is the default, while one row
// below passes "".
Pulse pulse(const std::string& id, bool major, std::optional<std::string> title = "Wicket",
            std::optional<std::string> summary = std::nullopt) {
    return {id, "cricket.wicket", major, std::move(title), std::move(summary)};
}

TEST(TakeoverTest, ChoosesTheFirstQualifyingMajorPulse) {
    // The pin "m7" designates m7#2, but not m70, whose id merely begins with the same characters.
    const std::vector<TickerItem> items{item("m7#2", "IND", "245/3"), item("m70", "AUS", "12/0"),
                                        item("t1", "SIN", "6-4")};
    struct Row {
        const char* name;
        std::vector<Pulse> pulses;
        std::optional<std::string> pin;
        TakeoverPolicy policy;
        std::optional<std::string> chosen;
    };
    // Pulses are tried in their own order, not in the order of the items. "gone" is major but has
    // no item, so m70 is taken ahead of t1. Under the pinned policy with pin "m7", the earlier m70
    // pulse is passed over for m7#2.
    const Row rows[] = {
        {"off", {pulse("t1", true)}, "t1", TakeoverPolicy::off, std::nullopt},
        {"no pulses", {}, std::nullopt, TakeoverPolicy::allMajor, std::nullopt},
        {"only minor", {pulse("t1", false)}, std::nullopt, TakeoverPolicy::allMajor, std::nullopt},
        {"gone item skipped",
         {pulse("gone", true), pulse("m70", true), pulse("t1", true)},
         std::nullopt,
         TakeoverPolicy::allMajor,
         "m70"},
        {"pinned without a pin", {pulse("t1", true)}, std::nullopt, TakeoverPolicy::pinned, std::nullopt},
        {"derived item qualifies",
         {pulse("m70", true), pulse("m7#2", true)},
         "m7",
         TakeoverPolicy::pinned,
         "m7#2"},
        {"pinned exactly", {pulse("t1", true)}, "t1", TakeoverPolicy::pinned, "t1"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const auto takeover = Takeover::from(row.pulses, items, row.pin, row.policy);
        EXPECT_EQ(takeover ? std::optional(takeover->itemID) : std::nullopt, row.chosen);
    }
}

TEST(TakeoverTest, BuildsTitleDetailAndDot) {
    struct Row {
        const char* name;
        Pulse pulse;
        TickerItem item;
        Takeover expected;
    };
    // The title is put in capitals, with UPDATE standing in for a missing one. The primary run is
    // the summary, or the label when there is no summary. The secondary run is the value behind
    // three spaces, which stay even when it is the only run: "2-1" gives "   2-1".
    const Row rows[] = {
        {"title in capitals, summary first",
         pulse("a", true, "Set won", "Sinner takes the set"),
         item("a", "SIN", "6-4"),
         {"a", "SET WON", {{"Sinner takes the set", E::primary}, {"   6-4", E::secondary}}, StatusDot::live}},
        {"no title, no summary: UPDATE and the label",
         pulse("a", true, std::nullopt),
         item("a", "IND", "245/3", StatusDot::idle),
         {"a", "UPDATE", {{"IND", E::primary}, {"   245/3", E::secondary}}, StatusDot::idle}},
        {"empty value: the primary run alone",
         pulse("a", true, "goal"),
         item("a", "ARS", "", std::nullopt),
         {"a", "GOAL", {{"ARS", E::primary}}, std::nullopt}},
        {"empty label: the secondary run alone",
         pulse("a", true, "goal", ""),
         item("a", "", "2-1", StatusDot::attention),
         {"a", "GOAL", {{"   2-1", E::secondary}}, StatusDot::attention}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // With allMajor and no pin, the single major pulse qualifies in each row, so a mismatch
        // here points at the building step.
        EXPECT_EQ(Takeover::from({row.pulse}, {row.item}, std::nullopt, TakeoverPolicy::allMajor),
                  row.expected);
    }
}

} // namespace
} // namespace corvane
