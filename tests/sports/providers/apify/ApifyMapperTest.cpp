/*
 * Takes snapshots that have already been read and checks how ApifyMapper turns them into the app's
 * own events, tables and feed status. Much of it rests on one shared fixture snapshot, with the
 * time of writing as the zero point for every age. Staleness has two independent causes, a failing
 * or unlisted feed for single items and the age of the snapshot for everything, and the tests vary
 * them separately. The smaller mappings for status, stage, cricket and tennis are tested on values
 * built by hand, without the fixture.
 */
#include "sports/providers/apify/ApifyMapper.h"

#include "tests/sports/providers/apify/SnapshotFixtures.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

namespace corvane {
namespace {

using testing::at;
using testing::fixtureWritten;

// Reads the fixture afresh before each test, so a test may alter its snapshot without touching the
// others. The log is a member and thus exists before SetUp runs, in time to catch the line that
// reading the fixture writes.
class ApifyMapperTest : public ::testing::Test {
protected:
    void SetUp() override { snapshot = ApifyMapper::snapshot(testing::fixtureSnapshot()); }

    // Keyed by id so that a comparison does not depend on the order of events. Two events with one
    // id would collapse into the later one.
    static std::map<std::string, bool> staleByID(const std::vector<SportEvent>& events) {
        std::map<std::string, bool> out;
        for (const auto& event : events)
            out[event.id] = event.isStale;
        return out;
    }

    testing::LogCapture log; // keeps the dropped-items line off stderr
    Apify::Snapshot snapshot;
};

TEST_F(ApifyMapperTest, MapsAnEventFieldByField) {
    // Sixty seconds after writing is well inside the 900 second limit, so age makes nothing stale
    // here and isStale reflects the feeds alone.
    const auto events = ApifyMapper::events(snapshot, fixtureWritten() + 60);
    ASSERT_EQ(events.size(), 5u);
    const SportEvent& cricket = events[0];
    EXPECT_EQ(cricket.id, "cricket.ind-aus");
    EXPECT_EQ(cricket.sport, Sport::cricket);
    EXPECT_EQ(cricket.competition, "Border-Gavaskar Trophy");
    EXPECT_EQ(cricket.competitionCode, "BGT");
    EXPECT_EQ(cricket.stage, "3rd Test"); // only tennis stages are shortened
    EXPECT_EQ(cricket.status, EventStatus::live());
    ASSERT_EQ(cricket.participants.size(), 2u);
    EXPECT_EQ(cricket.participants[1],
              (Participant{.id = "aus", .name = "Australia", .code = "AUS", .country = "AU"}));
    EXPECT_EQ(cricket.clock, "Day 2, session 3");
    EXPECT_EQ(cricket.headline, "India trail by 58");
    EXPECT_EQ(cricket.updatedAt, at("2024-03-09T13:59:12Z"));
    EXPECT_EQ(cricket.source, SourceID("apify")); // never the upstream feed's id
    ASSERT_TRUE(cricket.matchURL);
    EXPECT_EQ(cricket.matchURL->string(), "https://www.bbc.co.uk/sport/cricket/scorecard/ind-aus");
    EXPECT_FALSE(cricket.isStale);

    // as returns null when the score is of another sport, hence the ASSERT before the pointer is
    // used.
    const CricketScore* score = cricket.score.as<CricketScore>();
    ASSERT_NE(score, nullptr);
    EXPECT_EQ(score->innings[1], (CricketInnings{.team = "IND", .runs = 187, .wickets = 4, .balls = 301}));
    EXPECT_EQ(score->batters[0].onStrike, true);
    // The fields not named in the initialiser keep their defaults, so the comparison also shows
    // that a figure the feed left out was not filled in.
    EXPECT_EQ(score->batters[1], (CricketBatter{.name = "Pant", .runs = 12}));
    EXPECT_EQ(score->bowler, (CricketBowler{.name = "Cummins", .balls = 84, .runs = 40, .wickets = 2}));
    EXPECT_EQ(score->recentBalls, (std::vector<std::string>{"1", "4", "W", "0"}));
    EXPECT_EQ(score->lastWicket, "Gill c Smith b Cummins 31");

    EXPECT_EQ(events[1].stage, "SF");
    // A scheduled status carries the start time along, whereas the live status above compares
    // equal without one.
    EXPECT_EQ(events[1].status, EventStatus::scheduled(at("2024-03-09T19:00:00Z")));
    EXPECT_EQ(events[1].score, Score::none());
    EXPECT_EQ(events[2].stage, "QF");
    EXPECT_EQ(events[2].matchURL, std::nullopt); // a javascript: link is no link
    EXPECT_EQ(events[3].score, Score(FootballScore{.home = 2, .away = 1, .minute = "FT"}));
    EXPECT_EQ(events[3].status, EventStatus::finished(at("2024-03-09T14:24:00Z")));
}

TEST_F(ApifyMapperTest, KeepsOnlyWebLinks) {
    struct Row {
        const char* link;
        bool kept;
    };
    const Row rows[] = {
        {"https://www.bbc.co.uk/sport/football/live", true},
        {"http://espn.com/tennis/match?id=1", true},
        {"javascript:alert(1)", false},
        {"file:///etc/passwd", false},
        {"ftp://example.com/x", false},
        {"https:///no-host", false},
        {"not a link at all", false},
        {"", false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.link);
        // A copy of a good fixture event with nothing but the link changed, so a lost link can be
        // put down to the link itself.
        Apify::Event event = snapshot.events.elements[0];
        event.matchURL = row.link;
        const auto mapped = ApifyMapper::event(event, false);
        // A refused link leaves the event in place without a URL; it does not drop the event or
        // throw. A kept one must come back character for character, query included.
        EXPECT_EQ(mapped.matchURL.has_value(), row.kept);
        if (row.kept) {
            EXPECT_EQ(mapped.matchURL->string(), row.link);
        }
    }
}

TEST_F(ApifyMapperTest, FailingFeedsMakeTheirEventsAndTablesStale) {
    // The age is harmless at 60 seconds, so the one stale event must owe it to its feed.
    const auto events = ApifyMapper::events(snapshot, fixtureWritten() + 60);
    // espn-tennis reports an error although it has a last success.
    EXPECT_EQ(staleByID(events), (std::map<std::string, bool>{{"cricket.ind-aus", false},
                                                              {"tennis.sinner-alcaraz", false},
                                                              {"tennis.swiatek-gauff", true},
                                                              {"football.ars-che", false},
                                                              {"football.liv-mci", false}}));

    // A feed with neither a success nor an error is failing too, and an event of a
    // feed the snapshot does not list is stale although every listed feed is well.
    Apify::Snapshot changed = snapshot;
    // Clearing the last success is enough to make this feed fail, since it has no error either.
    // Its event and its table both turn stale, which shows that the two mappings judge feeds
    // alike.
    changed.sources[0].lastSuccess = std::nullopt;
    changed.events.elements[3].source = "unlisted-feed";
    const auto stale = staleByID(ApifyMapper::events(changed, fixtureWritten() + 60));
    EXPECT_TRUE(stale.at("cricket.ind-aus"));
    EXPECT_TRUE(stale.at("football.ars-che"));
    // The other football event still names a listed, working feed, so staleness follows the feed
    // of an event and not its sport.
    EXPECT_FALSE(stale.at("football.liv-mci"));
    const auto tables = ApifyMapper::standings(changed, fixtureWritten() + 60);
    ASSERT_EQ(tables.size(), 2u);
    EXPECT_FALSE(tables[0].isStale);
    EXPECT_TRUE(tables[1].isStale); // bbc-cricket

    // With no feeds listed, nothing has a working feed, so every item is stale even at the very
    // moment of writing.
    changed.sources.clear();
    for (const auto& event : ApifyMapper::events(changed, fixtureWritten()))
        EXPECT_TRUE(event.isStale) << event.id;
    for (const auto& table : ApifyMapper::standings(changed, fixtureWritten()))
        EXPECT_TRUE(table.isStale) << table.id;
}

TEST_F(ApifyMapperTest, ASnapshotOlderThan900SecondsIsStaleThroughout) {
    // The limit is exclusive: exactly 900 seconds is still fresh and 901 is stale. A negative age,
    // where the clock runs behind the writer, counts as fresh.
    struct Row {
        double age;
        bool stale;
    };
    for (const Row row : {Row{900, false}, Row{901, true}, Row{-30, false}}) {
        SCOPED_TRACE(row.age);
        const Instant now = fixtureWritten() + row.age;
        const auto events = ApifyMapper::events(snapshot, now);
        // all_of and not any_of, because one fixture event is stale through its feed at whatever
        // age. False therefore means that at least one event is still fresh.
        EXPECT_EQ(std::ranges::all_of(events, [](const auto& e) { return e.isStale; }), row.stale);
        const auto tables = ApifyMapper::standings(snapshot, now);
        EXPECT_EQ(std::ranges::all_of(tables, [](const auto& t) { return t.isStale; }), row.stale);
        // The status must switch at the same second as the events and tables, or the app would
        // show fresh items under a feed reported as stopped.
        const auto status = ApifyMapper::status(snapshot, {Sport::cricket, Sport::tennis, Sport::football});
        EXPECT_EQ(status.isStale(now), row.stale);
        if (row.stale) {
            // At 901 seconds the age is cut down to whole minutes, 901 / 60 = 15. This line stands
            // alone: the failing feed in the snapshot adds none of its own.
            EXPECT_EQ(status.lines(now),
                      std::vector<std::string>{"Scores feed has stopped \u00B7 last written 15m ago"});
        }
    }
}

TEST_F(ApifyMapperTest, MapsTablesInOrder) {
    const auto tables = ApifyMapper::standings(snapshot, fixtureWritten());
    ASSERT_EQ(tables.size(), 2u);
    // The table is compared as a whole, so the row order, the source "apify" and the fresh flag
    // are checked along with the texts. The time given is the moment of writing, so the age is
    // zero.
    EXPECT_EQ(tables[0], (Standings{.id = "football.premier-league",
                                    .sport = Sport::football,
                                    .title = "Premier League",
                                    .rows = {{1, "LIV", "Liverpool", 63},
                                             {2, "ARS", "Arsenal", 61},
                                             {3, "MCI", "Manchester City", 60}},
                                    .next = std::nullopt,
                                    .updatedAt = at("2024-03-09T13:59:00Z"),
                                    .source = "apify",
                                    .isStale = false}));
    EXPECT_DOUBLE_EQ(tables[1].rows[0].points, 68.51);
}

TEST(ApifyMapper, MapsTheStatus) {
    using State = Apify::Status::State;
    const Instant start = at("2024-03-09T12:00:00Z");
    const Instant end = at("2024-03-09T14:00:00Z");
    // The rows fill in fields that a state does not use, such as a reason and an end time for a
    // scheduled event, to show that they are left out of the result.
    struct Row {
        const char* name;
        State state;
        const char* reason; // none when null
        std::optional<Instant> finishedAt;
        EventStatus expected;
    };
    // A missing reason is treated in two ways: a break falls back to the word "Break", while an
    // abandoned event stays without one. A finished event likewise stays without an end time when
    // none is known.
    const Row rows[] = {
        {"scheduled", State::scheduled, "ignored", end, EventStatus::scheduled(start)},
        {"live", State::live, "ignored", end, EventStatus::live()},
        {"break with reason", State::break_, "Rain", std::nullopt, EventStatus::break_("Rain")},
        {"break without reason", State::break_, nullptr, std::nullopt, EventStatus::break_("Break")},
        {"finished at", State::finished, nullptr, end, EventStatus::finished(end)},
        {"finished, time unknown", State::finished, nullptr, std::nullopt, EventStatus::finished()},
        {"abandoned with reason", State::abandoned, "Wet outfield", std::nullopt,
         EventStatus::abandoned("Wet outfield")},
        {"abandoned without reason", State::abandoned, nullptr, std::nullopt, EventStatus::abandoned()},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // The reason starts out absent and is set only for a row that has one, because a null
        // pointer cannot be made into a string.
        Apify::Status status{.state = row.state, .start = start, .reason = {}, .finishedAt = row.finishedAt};
        if (row.reason)
            status.reason = row.reason;
        EXPECT_EQ(ApifyMapper::status(status), row.expected);
    }
}

TEST(ApifyMapper, ShortensTennisStages) {
    // A stage that fits no known pattern comes back exactly as it was, so expected equal to stage
    // means "left alone".
    struct Row {
        const char* stage;
        const char* expected;
    };
    // Case does not matter, but spelling does: "Semi-Finals" and "Semifinal" become SF while "semi
    // final" with a space is left alone. Repeated spaces and trailing words are tolerated, so
    // "Round of 16 Stage" is R16, and a sign before the number is dropped, so +32 gives R32. A
    // number of twenty nines fits no 64-bit integer and leaves the text unchanged. A qualifying
    // stage needs the word Round as well: "Qualifying Round 1" is Q1, "Qualifying 2" is not
    // shortened.
    const Row rows[] = {
        {"Final", "F"},
        {"FINAL", "F"},
        {"Semi-Finals", "SF"},
        {"semi final", "semi final"},
        {"Semifinal", "SF"},
        {"Quarter-final", "QF"},
        {"Quarter-Finals", "QF"},
        {"Quarter Finals", "Quarter Finals"},
        {"Round  of  16", "R16"},
        {"Round of 16", "R16"},
        {"round of +32", "R32"},
        {"Round of 99999999999999999999", "Round of 99999999999999999999"},
        {"2nd Round", "R2"},
        {"Round 3", "R3"},
        {"Qualifying Round 1", "Q1"},
        {"Round 1 Qualifying", "Q1"},
        {"Third Round", "Third Round"},
        {"Qualifying 2", "Qualifying 2"},
        {"Round-of-16", "Round-of-16"},
        {"Round of 16 Stage", "R16"},
        {"Round Robin", "Round Robin"},
        {"Group A", "Group A"},
        {"", ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.stage);
        EXPECT_EQ(ApifyMapper::stage(std::string(row.stage), Sport::tennis), row.expected);
    }
    // An absent stage stays absent and does not turn into an empty text.
    EXPECT_EQ(ApifyMapper::stage(std::nullopt, Sport::tennis), std::nullopt);
    // The same texts that tennis shortens pass through untouched for other sports.
    for (Sport sport : {Sport::football, Sport::cricket, Sport::f1}) {
        EXPECT_EQ(ApifyMapper::stage(std::string("Final"), sport), "Final");
        EXPECT_EQ(ApifyMapper::stage(std::string("Round of 16"), sport), "Round of 16");
    }
}

TEST(ApifyMapper, LeavesOutIncompleteCricketAndTennisFigures) {
    Apify::Cricket cricket;
    // A bowler lacking one figure is left out whole, since the mapped one would otherwise show a
    // made-up count of wickets.
    cricket.bowler =
        Apify::Cricket::Bowler{.name = "Starc", .balls = 30, .runs = 22, .wickets = std::nullopt};
    // The missing value here is the number of balls, which an innings may lack, so this innings is
    // kept where the bowler was not.
    cricket.innings = std::vector<Apify::Cricket::Innings>{{"AUS", 300, 7, std::nullopt, true}};
    const CricketScore mapped = ApifyMapper::cricket(cricket);
    EXPECT_EQ(mapped.bowler, std::nullopt);
    EXPECT_EQ(mapped.innings, (std::vector<CricketInnings>{{"AUS", 300, 7, std::nullopt, true}}));
    EXPECT_TRUE(mapped.batters.empty());
    EXPECT_TRUE(mapped.recentBalls.empty());
    EXPECT_EQ(ApifyMapper::cricket({}), CricketScore{});

    Apify::Tennis tennis;
    // A set needs exactly two numbers. Those with one, none or three are skipped and the rest
    // close up, so {3, 2}, third in the input, becomes the second set.
    tennis.sets = std::vector<std::vector<int64_t>>{{6, 4}, {7}, {3, 2}, {}, {7, 6, 5}};
    // A server of 2 is out of range and is cleared, as is -1 below, while 1 is kept. Points follow
    // the rule of the sets: three of them are not a pair, so they are left out.
    tennis.server = 2;
    tennis.points = std::vector<int64_t>{1, 2, 3};
    const TennisScore scored = ApifyMapper::tennis(tennis);
    EXPECT_EQ(scored.sets, (std::vector<TennisSet>{{6, 4}, {3, 2}}));
    EXPECT_EQ(scored.server, std::nullopt);
    EXPECT_EQ(scored.points, std::nullopt);
    EXPECT_FALSE(scored.inTiebreak);
    // No length was given, so the match counts as best of three.
    EXPECT_EQ(scored.bestOf, 3);

    tennis.server = -1;
    EXPECT_EQ(ApifyMapper::tennis(tennis).server, std::nullopt);
    // The same value is now given a valid server and a pair of points, and they must pass through
    // unchanged. The four figures set from here on replace the refused or absent ones above.
    tennis.server = 1;
    tennis.points = std::vector<int64_t>{3, 4};
    tennis.inTiebreak = true;
    tennis.bestOf = 5;
    const TennisScore kept = ApifyMapper::tennis(tennis);
    EXPECT_EQ(kept.server, 1);
    EXPECT_EQ(kept.points, (std::vector<int64_t>{3, 4}));
    EXPECT_TRUE(kept.inTiebreak);
    EXPECT_EQ(kept.bestOf, 5);
}

TEST_F(ApifyMapperTest, FeedStatusShowsTheFollowedSportsAndEveryOtherText) {
    // The ids are expected in the order of the snapshot and not in that of the set of sports.
    struct Row {
        const char* name;
        std::set<Sport> sports;
        std::vector<std::string> ids;
    };
    // The feed "odds-feed" appears in each row, even with no sports chosen, because its sport text
    // is "odds", which names no sport that could be filtered out.
    const Row rows[] = {
        {"all three",
         {Sport::cricket, Sport::tennis, Sport::football},
         {"bbc-cricket", "espn-tennis", "wta", "bbc-football", "odds-feed"}},
        {"cricket", {Sport::cricket}, {"bbc-cricket", "odds-feed"}},
        {"tennis", {Sport::tennis}, {"espn-tennis", "wta", "odds-feed"}},
        {"none", {}, {"odds-feed"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const auto status = ApifyMapper::status(snapshot, row.sports);
        EXPECT_EQ(status.generatedAt, fixtureWritten());
        std::vector<std::string> ids;
        for (const auto& source : status.sources)
            ids.push_back(source.id);
        EXPECT_EQ(ids, row.ids);
    }

    const auto status = ApifyMapper::status(snapshot, {Sport::cricket, Sport::tennis, Sport::football});
    // Index 1 is right only because all three sports are asked for; with tennis alone this feed
    // would come first.
    EXPECT_EQ(status.sources[1], (ScoresFeedStatus::Source{.id = "espn-tennis",
                                                           .name = "ESPN tennis",
                                                           .lastSuccess = at("2024-03-09T13:55:00.500Z"),
                                                           .error = "HTTP 503"}));
    EXPECT_EQ(status.sources[2].name, "WTA calendar");
    EXPECT_EQ(status.sources[4].name, "odds-feed"); // no display name: its id
}

} // namespace
} // namespace corvane
