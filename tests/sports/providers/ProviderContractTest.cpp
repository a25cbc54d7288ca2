/*
 * Checks three independent parts that providers and their callers build on: the capability bits
 * with their set operations, search results that turn into follows, and the shared poll policy for
 * sports. The policy test covers both the stored numbers and the lookup, which tries the rule for
 * a source state first and then falls back on the activity.
 */
#include "sports/providers/EntityResult.h"
#include "sports/providers/ProviderCapabilities.h"
#include "sports/providers/SportsPollPolicy.h"

#include "sports/items/SportsIdentifiers.h"

#include <gtest/gtest.h>

#include <unordered_set>

namespace corvane {
namespace {

TEST(ProviderCapabilities, BitsAndSetOperations) {
    // Each capability has its own bit, so a set is the sum of its members: live 1 and standings 4
    // make 5.
    EXPECT_EQ(ProviderCapabilities::live.rawValue, 1);
    EXPECT_EQ(ProviderCapabilities::upcoming.rawValue, 2);
    EXPECT_EQ(ProviderCapabilities::standings.rawValue, 4);
    EXPECT_EQ(ProviderCapabilities::search.rawValue, 8);

    const ProviderCapabilities liveAndTables{ProviderCapabilities::live, ProviderCapabilities::standings};
    EXPECT_EQ(liveAndTables.rawValue, 5);
    EXPECT_TRUE(liveAndTables.contains(ProviderCapabilities::live));
    EXPECT_TRUE(liveAndTables.contains(ProviderCapabilities::standings));
    EXPECT_FALSE(liveAndTables.contains(ProviderCapabilities::upcoming));
    // Containing a set needs all of its bits: live is present but search is not, so 5 does not
    // contain 9.
    EXPECT_FALSE(liveAndTables.contains(ProviderCapabilities::live | ProviderCapabilities::search));
    // In numbers, 5 | 8 is 13 and 5 & 6 is 4, which leaves standings alone.
    EXPECT_EQ(liveAndTables | ProviderCapabilities::search, ProviderCapabilities(13));
    EXPECT_EQ(liveAndTables & ProviderCapabilities(6), ProviderCapabilities::standings);
    EXPECT_TRUE((liveAndTables & ProviderCapabilities::upcoming).isEmpty());
    EXPECT_TRUE(ProviderCapabilities{}.isEmpty());
    EXPECT_EQ(ProviderCapabilities({}), ProviderCapabilities(0));
}

TEST(EntityResult, InitializerUpperCasesCodesAndFollowDropsTheDetail) {
    const EntityResult entry("cricket.ind-men", Sport::cricket, Follow::Kind::team, "India (men)", "Asia",
                             {"ind", "Aus"});
    // Codes are upper-cased on construction and keep their order, so "ind" and "Aus" become "IND"
    // and "AUS".
    EXPECT_EQ(entry.codes, (std::vector<std::string>{"IND", "AUS"}));
    EXPECT_EQ(entry.detail, "Asia");

    const Follow follow = entry.follow();
    EXPECT_EQ(follow, Follow("cricket.ind-men", Sport::cricket, Follow::Kind::team, "India (men)", false,
                             {"IND", "AUS"}));
    EXPECT_FALSE(follow.isFavourite);

    // The detail counts in the result's equality but is not carried into the follow, so two
    // unequal results can lead to the same follow.
    EntityResult other = entry;
    other.detail.reset();
    EXPECT_NE(other, entry);
    EXPECT_EQ(other.follow(), follow);
    // The repeated entry collapses into one, while the copy without a detail stays separate.
    EXPECT_EQ((std::unordered_set<EntityResult>{entry, other, entry}.size()), 2u);
}

TEST(EntityResult, AllIsTheWholeSportFollow) {
    // The result and the follow for a whole sport are compared with each other, so they cannot
    // drift apart. The literal id and name after the loop catch a change made to both at once.
    for (Sport sport : allSports) {
        SCOPED_TRACE(std::string(rawValue(sport)));
        const EntityResult all = EntityResult::all(sport);
        const Follow whole = Follow::all(sport);
        EXPECT_EQ(all.id, whole.id);
        EXPECT_EQ(all.name, whole.name);
        EXPECT_EQ(all.sport, sport);
        EXPECT_EQ(all.kind, Follow::Kind::all);
        EXPECT_EQ(all.detail, std::nullopt);
        EXPECT_TRUE(all.codes.empty());
        EXPECT_EQ(all.follow(), whole);
    }
    EXPECT_EQ(EntityResult::all(Sport::football).id, "all.football");
    EXPECT_EQ(EntityResult::all(Sport::football).name, "All Football");
}

TEST(SportsPollPolicy, RulesForLiveBreaksAndFinishesOnly) {
    const PollPolicy& policy = sportsPollPolicy();
    // Compares the entire map, so a rule added for another state fails here too.
    EXPECT_EQ(policy.rules, (std::map<SourceState, CadenceRule>{
                                {sourceState::sportLive, CadenceRule::mode()},
                                {sourceState::sportBreak, CadenceRule::atLeast(120)},
                                {sourceState::sportFinished, CadenceRule::once()},
                            }));
    EXPECT_EQ(policy.startingSoonWindow, 1800);
    EXPECT_EQ(policy.startingSoon, 300);
    EXPECT_EQ(policy.scheduledLater, 3600);
    EXPECT_EQ(policy.idle, 3600);
    EXPECT_EQ(policy.reference, 21600);
    EXPECT_EQ(policy.confirmDelay, 60);
    EXPECT_EQ(policy.latency, 0);
    EXPECT_EQ(policy.constantInterval, std::nullopt);
    // Comparing addresses shows that both calls return the same object.
    EXPECT_EQ(&sportsPollPolicy(), &policy);

    // Coming events and tables have no rule of their own and fall back on their activity.
    EXPECT_EQ(policy.rule(sourceState::sportScheduled, Activity::scheduled(Instant(0))),
              CadenceRule::fixed(3600));
    EXPECT_EQ(policy.rule(sourceState::sportStandings, Activity::reference()), CadenceRule::fixed(21600));
    // A state rule wins over the activity's.
    EXPECT_EQ(policy.rule(sourceState::sportBreak, Activity::live()), CadenceRule::atLeast(120));
}

} // namespace
} // namespace corvane
