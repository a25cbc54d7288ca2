/*
 * Runs the shipped demo scripts through the provider, source and change detector, and checks the
 * demo's names against the follow catalogue. In the long test a hand-set clock drives the fetch,
 * while a timeline snapshot for the same instant shows what the items were made from. The kinds of
 * change and pulse are gathered per loop and compared once both loops are done.
 */
#include "engine/base/Numbers.h"
#include "engine/items/ChangeDetector.h"
#include "sports/catalog/FollowCatalog.h"
#include "sports/demo/DemoProvider.h"
#include "sports/demo/DemoTimeline.h"
#include "sports/items/SportsIdentifiers.h"
#include "sports/providers/SportsSource.h"
#include "tests/support/AsyncTest.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <map>
#include <memory>

namespace corvane {
namespace {

using testing::syncWait;

// The demo as shipped, watched the way the feed watches it: the demo provider
// behind a sports source, fetched every second over two whole loops, each result
// handed to a change detector.
TEST(ShippedDemo, TwoLoopsReplayCleanlyAndRaiseEveryKindOfSportsPulse) {
    const DemoScripts scripts = DemoScripts::load();
    const double loopLength = scripts.manifest.loopLength;
    // The cast below drops any fraction. With a length of 600.5, second / loops would turn over at
    // 600, half a second before the real loop does.
    ASSERT_EQ(loopLength, std::floor(loopLength)) << "whole seconds keep the sampling on loop starts";
    const auto loops = static_cast<int64_t>(loopLength);

    const Instant start{7.5e8};
    // The provider's lambda holds a reference to this clock, so it is declared first and destroyed
    // last.
    std::atomic<double> clock{start.secondsSinceReferenceDate()};
    const auto provider = std::make_shared<DemoProvider>(start, PollPolicy::constant(2),
                                                         [&clock] { return Instant(clock.load()); });
    const SportsSource source(provider, {});

    // One detector sees both loops, so the second starts with whatever it kept from the first.
    ChangeDetector detector;
    std::map<int64_t, std::set<ChangeKind>> pulsed; // by loop number
    std::map<int64_t, std::set<ChangeKind>> changed;
    bool sawTiebreak = false;
    bool sawFrozenRace = false;
    Instant lastRaceUpdate;

    for (int64_t second = 0; second < 2 * loops; ++second) {
        const Instant now = start + static_cast<double>(second);
        // The clock must move before the fetch, or the items would belong to the second before the
        // snapshot's.
        clock = now.secondsSinceReferenceDate();
        const int64_t loop = second / loops;
        SCOPED_TRACE(second);

        std::vector<LiveItemPtr> items;
        ASSERT_NO_THROW(items = syncWait(source.fetch(FetchPlan::everything())));
        const auto result = detector.ingest(items, now, {});
        for (const auto& change : result.changes)
            changed[loop].insert(change.kind);
        for (const auto& pulse : result.pulses)
            pulsed[loop].insert(pulse.kind);

        const DemoSnapshot snapshot = DemoTimeline::snapshot(scripts, start, now);
        ASSERT_EQ(items.size(), snapshot.events.size() + snapshot.standings.size());
        // Ids count loops from 1, so loop 0 ends in "#1". The first three events are the replayed
        // ones, with tennis at index 1 and the race at index 2.
        const std::string suffix = "#" + formatInteger(loop + 1);
        for (size_t i = 0; i < 3; ++i)
            EXPECT_TRUE(snapshot.events[i].id.ends_with(suffix)) << snapshot.events[i].id;
        EXPECT_TRUE(snapshot.standings.at(0).id.ends_with(suffix));

        if (const auto* tennis = snapshot.events[1].score.as<TennisScore>())
            sawTiebreak = sawTiebreak || tennis->inTiebreak;
        const SportEvent& race = snapshot.events[2];
        // A live race whose update time has not moved since the previous second is being held
        // still.
        if (race.status.is<EventStatus::Live>() && race.updatedAt == lastRaceUpdate)
            sawFrozenRace = true;
        lastRaceUpdate = race.updatedAt;

        // Every replay has finished before its loop ends.
        if ((second + 1) % loops == 0) {
            // With a loop of 600 this runs at seconds 599 and 1199. The finish must lie strictly
            // before that last sample.
            for (size_t i = 0; i < 3; ++i) {
                SCOPED_TRACE(snapshot.events[i].id);
                const auto* finished = snapshot.events[i].status.as<EventStatus::Finished>();
                ASSERT_NE(finished, nullptr);
                ASSERT_TRUE(finished->at);
                EXPECT_LT(*finished->at, now);
                EXPECT_TRUE(snapshot.events[i].headline);
            }
        }
    }

    // Goals need a match whose score changes; the demo's football is all results
    // and coming fixtures, so no goal is ever replayed.
    const std::set<ChangeKind> expected{
        ChangeKind::started,    ChangeKind::finished,      changeKind::wicket,
        changeKind::boundary,   changeKind::inningsChange, changeKind::setWon,
        changeKind::breakPoint, changeKind::leadChange,    changeKind::standingsMove,
    };
    for (int64_t loop = 0; loop < 2; ++loop) {
        SCOPED_TRACE(loop);
        // The sets must match exactly, so an unexpected kind fails as well as a missing one. A
        // loop without entries yields an empty set from operator[] and fails here too.
        EXPECT_EQ(changed[loop], expected);
        EXPECT_EQ(pulsed[loop], expected);
    }
    EXPECT_TRUE(sawTiebreak);
    EXPECT_TRUE(sawFrozenRace);
}

// Following a team or player from the catalogue finds the demo's events of it.
TEST(ShippedDemo, NamesTheCataloguesTeamsAndPlayers) {
    const DemoScripts scripts = DemoScripts::load();
    const DemoSnapshot snapshot = DemoTimeline::snapshot(scripts, Instant(0), Instant(0));
    int64_t checked = 0;
    for (const auto& event : snapshot.events) {
        if (event.sport == Sport::f1)
            continue;
        for (const auto& participant : event.participants) {
            SCOPED_TRACE(participant.id);
            const auto entries = FollowCatalog::ids({participant.id}, FollowCatalog::entries(event.sport));
            // Exactly one entry may match; two entries sharing an id would fail as well.
            ASSERT_EQ(entries.size(), 1u) << "not in the catalogue";
            const Follow follow = entries[0].follow();
            EXPECT_TRUE(Follow::includes(event.sport, event.tags(), {follow}));
            // The demo may use a shorter name, but it must be how the catalogue's name begins: a
            // six-character name is compared with the first six characters.
            EXPECT_EQ(participant.name, entries[0].name.substr(0, participant.name.size()));
            ++checked;
        }
    }
    // Keeps the loop from passing with little or nothing checked. A participant is counted once
    // for each event it appears in.
    EXPECT_GT(checked, 10);
}

} // namespace
} // namespace corvane
