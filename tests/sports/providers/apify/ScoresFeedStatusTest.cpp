/*
 * Tests how a scores feed status turns its sources and its own age into warning lines. The tests
 * build a status with a fixed write time and pass in the current time, so no clock is read. A
 * fresh status names its failing sources one by one; one older than 900 seconds is stale and gives
 * a single line about the whole feed instead.
 */
#include "sports/providers/apify/ScoresFeedStatus.h"

#include "tests/sports/providers/apify/SnapshotFixtures.h"

#include <gtest/gtest.h>

namespace corvane {
namespace {

using testing::at;

ScoresFeedStatus status(std::vector<ScoresFeedStatus::Source> sources) {
    return ScoresFeedStatus{.generatedAt = at("2024-03-09T14:00:00Z"), .sources = std::move(sources)};
}

TEST(ScoresFeedStatus, FailingFeedsGetALineEach) {
    // The odds feed has no error but was never read, which alone makes it failing.
    const auto feeds = status({
        {"bbc-cricket", "BBC cricket", at("2024-03-09T13:56:00Z"), "HTTP 503"},
        {"wta", "WTA calendar", at("2024-03-09T13:59:00Z"), std::nullopt},
        {"odds-feed", "odds-feed", std::nullopt, std::nullopt},
        {"espn-tennis", "ESPN tennis", at("2024-03-07T09:00:00Z"), "timeout"},
    });
    EXPECT_TRUE(feeds.sources[0].isFailing());
    EXPECT_FALSE(feeds.sources[1].isFailing());
    EXPECT_TRUE(feeds.sources[2].isFailing());

    // Ages count from the time passed in, not from generatedAt: 13:56 to 14:01 is 5m. Never read
    // means no age part.
    EXPECT_EQ(feeds.lines(at("2024-03-09T14:01:00Z")), (std::vector<std::string>{
                                                           "BBC cricket not updating \u00B7 last read 5m ago",
                                                           "odds-feed not updating",
                                                           "ESPN tennis not updating \u00B7 last read 2d ago",
                                                       }));
    // Exactly 900 seconds old, the last moment that is not stale.
    EXPECT_FALSE(feeds.isStale(at("2024-03-09T14:15:00Z")));
}

TEST(ScoresFeedStatus, AnOldSnapshotGivesOneLineOnly) {
    const auto feeds = status({{"bbc-cricket", "BBC cricket", std::nullopt, "HTTP 503"}});
    struct Row {
        double age;
        std::vector<std::string> lines;
    };
    // Ages round down: 901 seconds reads as 15m, 10805 as 3h.
    const Row rows[] = {
        {900, {"BBC cricket not updating"}},
        {901, {"Scores feed has stopped \u00B7 last written 15m ago"}},
        {3 * 3600 + 5, {"Scores feed has stopped \u00B7 last written 3h ago"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.age);
        const Instant now = feeds.generatedAt + row.age;
        EXPECT_EQ(feeds.isStale(now), row.age > 900);
        EXPECT_EQ(feeds.lines(now), row.lines);
    }
}

TEST(ScoresFeedStatus, HealthyFeedsGiveNoLinesAndStatusesCompareByValue) {
    // Read an hour before the write, yet not failing, as it has no error.
    const auto healthy = status({{"wta", "WTA calendar", at("2024-03-09T13:00:00Z"), std::nullopt}});
    EXPECT_TRUE(healthy.lines(at("2024-03-09T14:00:30Z")).empty());
    EXPECT_TRUE(status({}).lines(at("2024-03-09T14:00:30Z")).empty());

    auto other = healthy;
    EXPECT_EQ(other, healthy);
    other.sources[0].error = "HTTP 500";
    EXPECT_NE(other, healthy);
    // Resetting the copy leaves generatedAt as the only difference.
    other = healthy;
    other.generatedAt = other.generatedAt + 1;
    EXPECT_NE(other, healthy);
}

} // namespace
} // namespace corvane
