/*
 * Checks that Jolpica polls exactly like the shared sports policy, except that startingSoon is set
 * to one hour.
 */
#include "sports/providers/jolpica/JolpicaPollPolicy.h"

#include "sports/providers/SportsPollPolicy.h"

#include <gtest/gtest.h>

namespace corvane {
namespace {

TEST(JolpicaPollPolicy, TheSportsCadenceWithRacesStartingSoonCheckedHourly) {
    PollPolicy expected = sportsPollPolicy();
    expected.startingSoon = 3600;
    EXPECT_EQ(jolpicaPollPolicy(), expected);
}

} // namespace
} // namespace corvane
