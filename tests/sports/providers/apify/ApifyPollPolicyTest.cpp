/*
 * Pins the poll policy of the snapshot twice, first by its single values and then as a whole
 * against the sports default with its few changes.
 */
#include "sports/providers/apify/ApifyPollPolicy.h"

#include "sports/items/SportsIdentifiers.h"
#include "sports/providers/SportsPollPolicy.h"

#include <gtest/gtest.h>

namespace corvane {
namespace {

TEST(ApifyPollPolicy, TheSnapshotIsPolledNoFasterThanItIsWritten) {
    const PollPolicy& apify = apifyPollPolicy();
    EXPECT_EQ(apify.rules.at(sourceState::sportLive), CadenceRule::atLeast(120));
    EXPECT_EQ(apify.rules.at(sourceState::sportBreak), CadenceRule::atLeast(120));
    EXPECT_EQ(apify.rules.at(sourceState::sportFinished), CadenceRule::once());
    EXPECT_EQ(apify.confirmDelay, 120);
    EXPECT_EQ(apify.latency, 240);
    EXPECT_EQ(apify.startingSoon, 300);

    // Every other field of the snapshot's policy is the sports default.
    PollPolicy snapshotPolicy = sportsPollPolicy();
    // The copy leaves the break and finished rules and startingSoon alone, so the values checked
    // above must already be those of the default.
    snapshotPolicy.rules.insert_or_assign(sourceState::sportLive, CadenceRule::atLeast(120));
    snapshotPolicy.confirmDelay = 120;
    snapshotPolicy.latency = 240;
    EXPECT_EQ(apify, snapshotPolicy);
}

} // namespace
} // namespace corvane
