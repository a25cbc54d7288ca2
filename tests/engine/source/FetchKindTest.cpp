/*
 * Checks which fetched kind an item is filed under, and how kinds convert to and from JSON strings
 * and raw values.
 */
#include "engine/source/FetchKind.h"

#include <gtest/gtest.h>

namespace corvane {
namespace {

TEST(FetchKind, FilingPrefersTheNaturalKindAmongThoseFetched) {
    using K = FetchKind;
    struct Row {
        const char* name;
        Activity activity;
        std::set<K> kinds;
        K expected;
    };
    // The activity's natural kind wins if it is in the set, as with live out of live and upcoming.
    // Otherwise a kind that was fetched is used: a reference item fetched by live alone is filed
    // under live. With an empty set, the live activity still gets live.
    const Row rows[] = {
        {"live natural", Activity::live(), {K::live, K::upcoming}, K::live},
        {"interrupted is live", Activity::interrupted("Rain"), {K::live}, K::live},
        {"finished by upcoming alone",
         Activity::finished(Instant(1)),
         {K::upcoming, K::reference},
         K::upcoming},
        {"table by live alone", Activity::reference(), {K::live}, K::live},
        {"scheduled natural", Activity::scheduled(Instant(1)), {K::live, K::upcoming}, K::upcoming},
        {"nothing fetched", Activity::live(), {}, K::live},
        {"reference natural", Activity::reference(), {K::live, K::reference}, K::reference},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(fetchKindFiling(row.activity, row.kinds), row.expected);
    }
}

TEST(FetchKind, RawTexts) {
    EXPECT_EQ(encodeJson(FetchKind::upcoming), R"("upcoming")");
    EXPECT_EQ(decodeJson<FetchKind>(R"("reference")"), FetchKind::reference);
    // Names match by exact case, and decoding an unknown one throws instead of choosing a default.
    EXPECT_THROW(decodeJson<FetchKind>(R"("Live")"), DecodeError);
    EXPECT_EQ(fromRawValue<FetchKind>(std::string_view("live")), FetchKind::live);
}

} // namespace
} // namespace corvane
