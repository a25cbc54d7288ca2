/*
 * Checks how a source id becomes a display name, with fixed names for known ids and capitalised
 * words for others.
 */
#include "app/panel/SourceInfo.h"

#include <gtest/gtest.h>

namespace corvane {
namespace {

TEST(SourceInfoTest, KnownSourcesHaveTheirNamesAndOthersAreCapitalised) {
    struct Row {
        const char* id;
        const char* name;
    };
    // "NEW feed" becomes "New Feed", so the fallback also lowers the letters after the first in a
    // word.
    for (const Row& row : {
             Row{"openf1", "OpenF1"},
             Row{"jolpica", "Jolpica"},
             Row{"apify", "Scores feed"},
             Row{"upstox", "Upstox"},
             Row{"demo", "Demo scores"},
             Row{"demo-markets", "Demo prices"},
             Row{"weather", "Weather"},
             Row{"NEW feed", "New Feed"},
             Row{"", ""},
         }) {
        SCOPED_TRACE(row.id);
        EXPECT_EQ(SourceInfo::nameFor(SourceID(row.id)), row.name);
    }
}

} // namespace
} // namespace corvane
