/*
 * Pins the bit of each of the six named pause reasons, the set operations on them and the text of
 * a set's summary. Those operations return a new value and leave the original as it was, so the
 * tests can call them on constants.
 */
#include "app/feed/PauseReasons.h"

#include <gtest/gtest.h>

namespace corvane {
namespace {

TEST(PauseReasonsTest, TheSummaryNamesTheMembersInTheirFixedOrder) {
    struct Row {
        const char* name;
        PauseReasons reasons;
        const char* summary;
    };
    // Every bit from 1 to 32 together: 1 + 2 + 4 + 8 + 16 + 32 = 63.
    const PauseReasons all{63};
    // Two rows insert the later member first, so the text must follow the fixed order and not the
    // order of insertion.
    for (const Row& row : {
             Row{"empty", {}, ""},
             Row{"offline and asleep", PauseReasons::offline.inserting(PauseReasons::asleep),
                 "asleep, offline"},
             Row{"display off while locked", PauseReasons::displayOff.inserting(PauseReasons::screenLocked),
                 "screen locked, display off"},
             Row{"all", all, "asleep, screen locked, display off, switched out, hidden, offline"},
         }) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.reasons.summary(), row.summary);
    }
}

TEST(PauseReasonsTest, TheBitsAreFixed) {
    EXPECT_EQ(PauseReasons::asleep.rawValue, 1);
    EXPECT_EQ(PauseReasons::screenLocked.rawValue, 2);
    EXPECT_EQ(PauseReasons::displayOff.rawValue, 4);
    EXPECT_EQ(PauseReasons::switchedOut.rawValue, 8);
    EXPECT_EQ(PauseReasons::hidden.rawValue, 16);
    EXPECT_EQ(PauseReasons::offline.rawValue, 32);

    const auto both = PauseReasons::asleep.inserting(PauseReasons::offline);
    EXPECT_TRUE(both.contains(PauseReasons::offline));
    EXPECT_FALSE(both.contains(PauseReasons::hidden));
    EXPECT_EQ(both.removing(PauseReasons::offline), PauseReasons::asleep);
    // asleep (1) and offline (32) make 33, and hidden (16) brings it to 49.
    EXPECT_EQ(both.setting(PauseReasons::hidden, true).rawValue, 49);
    EXPECT_TRUE(both.removing(both).empty());
}

} // namespace
} // namespace corvane
