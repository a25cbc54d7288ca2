/*
 * Pins how successive lists of items turn into changes, pulses and promotions. An ingest compares
 * each item with the version remembered under its id, so most tests ingest a baseline first and
 * examine a later result. The detector keeps state between calls: earlier versions, the instant of
 * the last change, the end of a promotion and the last pulse, which starts a cooldown. The caller
 * passes in the current instant, so time limits can be tested exactly and without waiting.
 */
#include "engine/items/ChangeDetector.h"

#include "tests/support/TestItem.h"

#include <gtest/gtest.h>

namespace corvane {
namespace {

using testing::TestItem;
using Pulse = ChangeDetector::Pulse;

// Ingest times are offsets from this instant, which keeps the results independent of the machine's
// clock.
const Instant t0(700000000);

// The major flag matters twice: a major change that is not muted promotes its item, and it is
// preferred over minor ones when the pulse is chosen.
ItemChange majorChange(const std::string& id, const char* kind, std::optional<std::string> title = {},
                       std::optional<std::string> summary = {}) {
    return ItemChange{.itemID = id,
                      .kind = kind,
                      .isMajor = true,
                      .title = std::move(title),
                      .summary = std::move(summary)};
}

ItemChange minorChange(const std::string& id, const char* kind, std::optional<std::string> title = {},
                       std::optional<std::string> summary = {}) {
    return ItemChange{.itemID = id,
                      .kind = kind,
                      .isMajor = false,
                      .title = std::move(title),
                      .summary = std::move(summary)};
}

// The reported changes are what the item answers when it is compared with an earlier version.
// Activity is separate, because the detector derives started and finished from it without the
// item's help.
LiveItemPtr item(const std::string& id, std::vector<ItemChange> reported = {},
                 Activity activity = Activity::live()) {
    return TestItem::make({.id = id, .activity = std::move(activity), .reported = std::move(reported)});
}

// A second kind of item: its changes against a TestItem are none.
struct OtherItem : ValueLiveItem<OtherItem> {
    std::string key;
    Activity state;
    OtherItem(std::string key, Activity state)
        : key(std::move(key))
        , state(std::move(state)) {}
    std::string id() const override { return key; }
    SourceID source() const override { return "demo"; }
    ItemCategory category() const override { return "sports"; }
    Activity activity() const override { return state; }
    SourceState sourceState() const override { return "sport.live"; }
    Instant updatedAt() const override { return Instant(0); }
    ItemText text(const FormatContext&) const override { return {}; }
    // Answers with a major change on any call, so a comparison that wrongly reached this method
    // would show up as an extra change in the result.
    std::vector<ItemChange> changes(const OtherItem&) const { return {majorChange(key, "other")}; }
    bool operator==(const OtherItem&) const = default;
};

TEST(ChangeDetector, TheFirstIngestIsSilent) {
    ChangeDetector detector;
    // The item already reports a major change here, but with no earlier version to compare
    // against, the report goes unused.
    const auto result = detector.ingest({item("a", {majorChange("a", "football.goal")})}, t0, {});
    EXPECT_TRUE(result.changes.empty());
    EXPECT_TRUE(result.pulses.empty());
    EXPECT_TRUE(detector.lastChange().empty());
    EXPECT_TRUE(detector.promotedUntil().empty());

    // The first ingest remembered the item: the next one compares against it.
    const auto second = detector.ingest({item("a", {majorChange("a", "football.goal")})}, t0 + 1, {});
    EXPECT_EQ(second.changes.size(), 1u);
}

TEST(ChangeDetector, StatusChangesBetweenActivities) {
    const Activity scheduled = Activity::scheduled(t0), live = Activity::live(),
                   interrupted = Activity::interrupted("Rain"), finished = Activity::finished(t0),
                   reference = Activity::reference();
    struct Row {
        const char* name;
        Activity from, to;
        // An absent kind means that the transition must yield no change at all.
        std::optional<ChangeKind> kind;
    };
    // A start is leaving scheduled for live or interrupted; a finish is leaving live or
    // interrupted for finished. The other listed pairs stay silent, including the direct jump from
    // scheduled to finished and a start time that merely moves.
    const Row rows[] = {
        {"scheduled to live", scheduled, live, ChangeKind::started},
        {"scheduled to interrupted", scheduled, interrupted, ChangeKind::started},
        {"live to finished", live, finished, ChangeKind::finished},
        {"interrupted to finished", interrupted, finished, ChangeKind::finished},
        {"scheduled to finished", scheduled, finished, std::nullopt},
        {"finished to live", finished, live, std::nullopt},
        {"live to interrupted", live, interrupted, std::nullopt},
        {"interrupted to live", interrupted, live, std::nullopt},
        {"reference to live", reference, live, std::nullopt},
        {"live to reference", live, reference, std::nullopt},
        {"scheduled moved", scheduled, Activity::scheduled(t0 + 60), std::nullopt},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const auto changes = ChangeDetector::statusChanges(row.from, row.to, "x");
        if (!row.kind) {
            EXPECT_TRUE(changes.empty());
            continue;
        }
        ASSERT_EQ(changes.size(), 1u);
        // Status changes are minor, which is why they can pulse but cannot promote an item.
        EXPECT_EQ(changes[0], (ItemChange{.itemID = "x", .kind = *row.kind, .isMajor = false}));
    }
}

TEST(ChangeDetector, AStartPulsesButNeverPromotes) {
    ChangeDetector detector;
    detector.ingest({item("m", {}, Activity::scheduled(t0))}, t0 - 60, {});
    const auto result = detector.ingest({item("m", {}, Activity::live())}, t0, {});
    ASSERT_EQ(result.changes.size(), 1u);
    EXPECT_EQ(result.changes[0].kind, ChangeKind::started);
    EXPECT_EQ(result.pulses,
              (std::vector{Pulse{"m", ChangeKind::started, false, std::nullopt, std::nullopt}}));
    // The recorded time is the instant given to the ingest, not a time taken from the item.
    EXPECT_EQ(detector.lastChange().at("m"), t0);
    EXPECT_FALSE(detector.promotedUntil().contains("m"));
}

TEST(ChangeDetector, StatusChangesComeBeforeTheItemsOwn) {
    ChangeDetector detector;
    detector.ingest({item("m", {}, Activity::live())}, t0, {});
    // The item finishes and reports a wicket in the same ingest. Neither change is major, so the
    // order of the list also decides which one the pulse carries.
    const auto result = detector.ingest(
        {item("m", {minorChange("m", "cricket.wicket")}, Activity::finished(t0))}, t0 + 1, {});
    ASSERT_EQ(result.changes.size(), 2u);
    EXPECT_EQ(result.changes[0].kind, ChangeKind::finished);
    EXPECT_EQ(result.changes[1].kind, ChangeKind("cricket.wicket"));
    ASSERT_EQ(result.pulses.size(), 1u);
    EXPECT_EQ(result.pulses[0].kind, ChangeKind::finished); // no major one: the first
}

TEST(ChangeDetector, CooldownHoldsPulsesBackButNotThePromotion) {
    ChangeDetector detector;
    const auto minor = [](const char* kind) {
        return item("m", {minorChange("m", kind)});
    };
    const auto major = item("m", {majorChange("m", "football.goal", "GOAL", "IND 1-0")});
    detector.ingest({item("m")}, t0 - 1, {});

    // This pulse at t0 starts the cooldown that the following steps measure against.
    EXPECT_EQ(detector.ingest({minor("first")}, t0, {}).pulses.size(), 1u);

    // 4 s later a major change: listed, promoted for 30 s from now, but no pulse.
    auto result = detector.ingest({major}, t0 + 4, {});
    EXPECT_EQ(result.changes.size(), 1u);
    EXPECT_TRUE(result.pulses.empty());
    // The promotion runs from the ingest's instant: 4 + 30 = 34. It is set even though the pulse
    // was held back.
    EXPECT_EQ(detector.promotedUntil().at("m"), t0 + 34);
    EXPECT_EQ(detector.lastChange().at("m"), t0 + 4);

    // Still one millisecond inside the cooldown. The pulse held back at t0 + 4 did not restart it,
    // or the pulse expected at t0 + 10 would be too early.
    EXPECT_TRUE(detector.ingest({minor("held")}, t0 + 9.999, {}).pulses.empty());
    // 10 s after the last pulse the item may pulse again.
    result = detector.ingest({major}, t0 + 10, {});
    EXPECT_EQ(result.pulses, (std::vector{Pulse{"m", "football.goal", true, "GOAL", "IND 1-0"}}));
    // A further major change moves the end of the promotion on, from t0 + 34 to t0 + 40.
    EXPECT_EQ(detector.promotedUntil().at("m"), t0 + 40);

    // The cooldown now counts from t0 + 10.
    EXPECT_TRUE(detector.ingest({minor("again")}, t0 + 19, {}).pulses.empty());
    // The limit is inclusive: exactly 10 s after the last pulse is enough.
    EXPECT_EQ(detector.ingest({minor("again")}, t0 + 20, {}).pulses.size(), 1u);

    // The promotion lasts while its end lies after the ingest's instant.
    detector.ingest({item("m")}, t0 + 39.5, {});
    EXPECT_TRUE(detector.promotedUntil().contains("m"));
    // At t0 + 40 the end equals the current instant, so the entry is removed. The ingest does this
    // even though the item reports no change.
    detector.ingest({item("m")}, t0 + 40, {});
    EXPECT_FALSE(detector.promotedUntil().contains("m"));
}

TEST(ChangeDetector, ThePulseCarriesTheFirstMajorChangeElseTheFirst) {
    struct Row {
        const char* name;
        std::vector<ItemChange> changes;
        // The kind expected in the single pulse; the promoted flag below tells whether a major
        // change was among those reported.
        const char* pulsed;
        bool promoted;
    };
    const Row rows[] = {
        {"minor then major",
         {minorChange("m", "a"), majorChange("m", "b"), majorChange("m", "c")},
         "b",
         true},
        {"two minors", {minorChange("m", "a"), minorChange("m", "b")}, "a", false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // A fresh detector for each row keeps the cooldown and the promotion of one row from
        // affecting the next.
        ChangeDetector detector;
        detector.ingest({item("m")}, t0, {});
        const auto result = detector.ingest({item("m", row.changes)}, t0 + 1, {});
        // The list keeps all changes in the order reported; the choice of one change applies to
        // the pulse alone.
        EXPECT_EQ(result.changes, row.changes);
        ASSERT_EQ(result.pulses.size(), 1u);
        EXPECT_EQ(result.pulses[0].kind, ChangeKind(row.pulsed));
        EXPECT_EQ(detector.promotedUntil().contains("m"), row.promoted);
    }
}

TEST(ChangeDetector, MutedKindsAreListedButNeitherPulseNorPromote) {
    const std::set<ChangeKind> muted{"football.goal"};
    ChangeDetector detector;
    detector.ingest({item("a"), item("b")}, t0, muted);

    auto result =
        detector.ingest({item("a", {majorChange("a", "football.goal")}),
                         item("b", {majorChange("b", "football.goal"), minorChange("b", "started")})},
                        t0 + 1, muted);
    // One change from "a" and two from "b": muting removes nothing from the list, and a muted
    // change still sets the last-change time.
    EXPECT_EQ(result.changes.size(), 3u);
    EXPECT_EQ(detector.lastChange().at("a"), t0 + 1);
    EXPECT_FALSE(detector.promotedUntil().contains("a"));
    EXPECT_FALSE(detector.promotedUntil().contains("b"));
    // With its major change muted, "b" falls back to the minor one, so the pulse is not marked
    // major and the item is not promoted.
    EXPECT_EQ(result.pulses, (std::vector{Pulse{"b", "started", false, std::nullopt, std::nullopt}}));

    // "a" raised no pulse, so nothing holds back its next unmuted change.
    result = detector.ingest({item("a", {minorChange("a", "football.red-card")}), item("b")}, t0 + 2, muted);
    ASSERT_EQ(result.pulses.size(), 1u);
    EXPECT_EQ(result.pulses[0].itemID, "a");
}

TEST(ChangeDetector, AVanishedItemIsForgottenAndComesBackAsNew) {
    ChangeDetector detector;
    detector.ingest({item("a"), item("b")}, t0, {});
    detector.ingest({item("a", {majorChange("a", "x")}), item("b")}, t0 + 1, {});
    // Makes sure there is state to lose; otherwise the checks after the item vanishes would pass
    // without proving anything.
    ASSERT_TRUE(detector.promotedUntil().contains("a"));

    // Leaving "a" out of the list is what makes the detector forget it. A caller therefore has to
    // pass the complete list each time, not just the items that changed.
    detector.ingest({item("b")}, t0 + 2, {});
    EXPECT_FALSE(detector.lastChange().contains("a"));
    EXPECT_FALSE(detector.promotedUntil().contains("a"));

    const auto result = detector.ingest({item("a", {majorChange("a", "x")}), item("b")}, t0 + 3, {});
    // The returning item reports a major change, yet it is treated like a first sighting: its
    // version is remembered and nothing is raised.
    EXPECT_TRUE(result.changes.empty());
    EXPECT_TRUE(result.pulses.empty());
    // Its last pulse went too: the next change pulses although 3 s passed.
    EXPECT_EQ(detector.ingest({item("a", {majorChange("a", "x")})}, t0 + 4, {}).pulses.size(), 1u);
}

TEST(ChangeDetector, EveryChangedItemPulsesOnItsOwn) {
    ChangeDetector detector;
    detector.ingest({item("a"), item("b"), item("c")}, t0, {});
    const auto result = detector.ingest(
        {item("a", {minorChange("a", "x")}), item("b"), item("c", {majorChange("c", "y")})}, t0 + 1, {});
    // Two pulses at the same instant show that the cooldown is kept per id. They follow the order
    // of the input, and the unchanged "b" adds none.
    ASSERT_EQ(result.pulses.size(), 2u);
    EXPECT_EQ(result.pulses[0].itemID, "a");
    EXPECT_EQ(result.pulses[1].itemID, "c");
}

TEST(ChangeDetector, DuplicateIdsAreComparedWithTheSameEarlierVersion) {
    ChangeDetector detector;
    detector.ingest({item("d", {}, Activity::scheduled(t0))}, t0 - 1, {});
    const auto result = detector.ingest(
        {item("d", {}, Activity::live()), item("d", {}, Activity::interrupted("Rain"))}, t0, {});
    // Both copies started from the scheduled version; one pulse for the id.
    ASSERT_EQ(result.changes.size(), 2u);
    EXPECT_EQ(result.changes[1].kind, ChangeKind::started);
    EXPECT_EQ(result.pulses.size(), 1u);

    // The later copy became the earlier version: interrupted to finished.
    const auto next = detector.ingest({item("d", {}, Activity::finished(t0))}, t0 + 20, {});
    ASSERT_EQ(next.changes.size(), 1u);
    EXPECT_EQ(next.changes[0].kind, ChangeKind::finished);
}

TEST(ChangeDetector, AnIdThatChangesKindRaisesOnlyStatusChanges) {
    ChangeDetector detector;
    detector.ingest({item("k", {}, Activity::scheduled(t0))}, t0 - 1, {});
    const auto result = detector.ingest({std::make_shared<const OtherItem>("k", Activity::live())}, t0, {});
    // The status comparison works across kinds, while an item's own changes need both versions to
    // be of one kind. The "other" change of OtherItem must therefore be missing here.
    ASSERT_EQ(result.changes.size(), 1u);
    EXPECT_EQ(result.changes[0].kind, ChangeKind::started);
}

TEST(ChangeDetectorPulse, ComparesAndHashesEveryField) {
    const Pulse pulse{"m", "football.goal", true, "GOAL", std::nullopt};
    Pulse other = pulse;
    EXPECT_EQ(pulse, other);
    EXPECT_EQ(std::hash<Pulse>{}(pulse), std::hash<Pulse>{}(other));
    // A summary that is set differs from an absent one, in the hash as well as in equality.
    other.summary = "";
    EXPECT_NE(pulse, other);
    EXPECT_NE(std::hash<Pulse>{}(pulse), std::hash<Pulse>{}(other));
}

} // namespace
} // namespace corvane
