/*
 * Checks the change lists that SportChangeRules builds from an older and a newer state of cricket,
 * tennis, race and football scores and of league tables. Small builders make the states and the
 * expected ItemChange values. Most tests walk an array of named rows, hand each pair to the rule
 * with the older state first, and compare the result as a whole, so the order of changes counts as
 * much as their content. The tests share no mutable state: each builds its own data from the
 * builders.
 */
#include "sports/rules/SportChangeRules.h"

#include "sports/items/SportsIdentifiers.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

namespace corvane {

// GoogleTest finds PrintTo by argument-dependent lookup, so it has to stay in the namespace of
// ItemChange and outside the unnamed one below; otherwise a failed comparison would not use this
// readable form. A missing title or summary prints as "-".
inline void PrintTo(const ItemChange& change, std::ostream* out) {
    *out << "{" << change.itemID << ", " << change.kind << ", " << (change.isMajor ? "major" : "minor")
         << ", " << change.title.value_or("-") << ", " << change.summary.value_or("-") << "}";
}

namespace {

using Changes = std::vector<ItemChange>;

// Used for the two kinds expected to be flagged major here, wickets and sets won. The id and kind
// are copied because callers reuse them across rows, while the texts are moved in.
ItemChange majorChange(const std::string& id, const ChangeKind& kind, std::string title,
                       std::string summary) {
    return ItemChange{.itemID = id,
                      .kind = kind,
                      .isMajor = true,
                      .title = std::move(title),
                      .summary = std::move(summary)};
}

// Counterpart of majorChange for the other kinds, goals included. Equality covers the flag, so
// picking the wrong builder for a row makes it fail.
ItemChange minorChange(const std::string& id, const ChangeKind& kind, std::string title,
                       std::string summary) {
    return ItemChange{.itemID = id,
                      .kind = kind,
                      .isMajor = false,
                      .title = std::move(title),
                      .summary = std::move(summary)};
}

// The order of the codes matters: the first is tennis player 0 or the football home side, the
// second is player 1 or the away side. Passing fewer codes leaves a side without a participant,
// which the fallback cases rely on. The id is fixed to "match", so expected changes must carry it.
SportEvent eventWithCodes(std::vector<std::string> codes) {
    SportEvent event{.id = "match", .sport = Sport::tennis, .competition = "Wimbledon"};
    // Id, name and code all get the same text, so these tests cannot tell which of the three a
    // summary was taken from.
    for (auto& code : codes)
        event.participants.push_back(Participant{.id = code, .name = code, .code = code});
    return event;
}

// ---- Cricket

CricketInnings innings(std::string team, int64_t runs, int64_t wickets) {
    // Runs come before wickets in the arguments, as in the summaries: innings("IND", 240, 5) reads
    // "IND 240/5".
    return CricketInnings{.team = std::move(team), .runs = runs, .wickets = wickets};
}

// Runs stay at 10 for every batter, so a boundary in these tests shows only in the fours and
// sixes. An empty optional stands for a count that is not known.
CricketBatter batter(std::string name, std::optional<int64_t> fours, std::optional<int64_t> sixes) {
    return CricketBatter{.name = std::move(name), .runs = 10, .fours = fours, .sixes = sixes};
}

TEST(CricketChanges, InningsWicketsAndBoundaries) {
    const CricketScore none{};
    const CricketScore first{.innings = {innings("IND", 0, 0)}};
    // Starting point for most rows: IND 240/5, with batter 0 on 10 fours and 2 sixes and batter 1
    // on 3 fours and 1 six. Changing these numbers means rechecking each row that edits a copy.
    CricketScore batting{.innings = {innings("IND", 240, 5)},
                         .batters = {batter("Kohli", 10, 2), batter("Pant", 3, 1)}};

    struct Row {
        const char* name;
        CricketScore older;
        CricketScore newer;
        Changes expected;
    };
    // Works on a copy, so each row starts from the same untouched score and names only what
    // differs.
    auto with = [&batting](auto change) {
        CricketScore score = batting;
        change(score);
        return score;
    };
    const std::string id = "m1";
    const Row rows[] = {
        {"first innings appears",
         none,
         first,
         {minorChange(id, changeKind::inningsChange, "INNINGS", "IND innings under way")}},
        {"second innings outweighs a wicket",
         batting,
         with([](CricketScore& s) {
             // Wickets also rise from 5 to 10 here, yet only the innings change is expected: a new
             // innings hides a wicket in the one before it.
             s.innings.back().wickets = 10;
             s.innings.push_back(innings("AUS", 0, 0));
         }),
         {minorChange(id, changeKind::inningsChange, "INNINGS", "AUS innings under way")}},
        {"fewer innings",
         with([](CricketScore& s) { s.innings.push_back(innings("AUS", 1, 0)); }),
         batting,
         {}},
        {"no innings on either side", none, none, {}},
        {"nothing changed", batting, batting, {}},
        {"two wickets make one change with the score",
         batting,
         with([](CricketScore& s) {
             // Going from 5 to 7 wickets gives one change, not two, and its text uses the newer
             // score, 245/7.
             s.innings.back().wickets = 7;
             s.innings.back().runs = 245;
         }),
         {majorChange(id, changeKind::wicket, "WICKET", "IND 245/7")}},
        {"the last wicket's text when given",
         batting,
         with([](CricketScore& s) {
             s.innings.back().wickets = 6;
             // When this text is set it replaces the score in the summary, so "IND 240/6" is not
             // expected.
             s.lastWicket = "Pant c Carey b Starc 3";
         }),
         {majorChange(id, changeKind::wicket, "WICKET", "Pant c Carey b Starc 3")}},
        {"a wicket and a six",
         batting,
         with([](CricketScore& s) {
             // A wicket and a boundary can both be reported from one comparison. The wicket must
             // come first, and both texts show the newer score.
             s.innings.back().wickets = 6;
             s.innings.back().runs = 246;
             s.batters[0].sixes = 3;
         }),
         {majorChange(id, changeKind::wicket, "WICKET", "IND 246/6"),
          minorChange(id, changeKind::boundary, "SIX", "IND 246/6")}},
        {"a four and a six give only the six",
         batting,
         with([](CricketScore& s) {
             // The runs grow by 10, a four from batter 0 (10 to 11) and a six from batter 1 (1 to
             // 2). Only the six is expected, even though different batters hit them.
             s.innings.back().runs = 250;
             s.batters[0].fours = 11;
             s.batters[1].sixes = 2;
         }),
         {minorChange(id, changeKind::boundary, "SIX", "IND 250/5")}},
        {"a four",
         batting,
         with([](CricketScore& s) {
             s.innings.back().runs = 244;
             s.batters[1].fours = 4;
         }),
         {minorChange(id, changeKind::boundary, "FOUR", "IND 244/5")}},
        {"a batter new to the crease adds nothing",
         batting,
         with([](CricketScore& s) { s.batters[1] = batter("Jadeja", 1, 1); }),
         {}},
        {"a count unknown on one side adds nothing",
         with([](CricketScore& s) { s.batters[0].fours.reset(); }),
         with([](CricketScore& s) {
             // Batter 0 goes from unknown to 12 fours and batter 1 from 1 six to unknown. Neither
             // is a rise, because a missing count must not be read as zero.
             s.batters[0].fours = 12;
             s.batters[1].sixes.reset();
         }),
         {}},
        {"the batting side changed with equal innings counts",
         batting,
         with([](CricketScore& s) {
             // Both sides hold one innings, so no innings change is due. The wickets go from 5 to
             // 9, but they belong to different teams and must not be compared.
             s.innings.back().team = "AUS";
             s.innings.back().wickets = 9;
         }),
         {}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(SportChangeRules::cricket(row.older, row.newer, id), row.expected);
    }
}

TEST(CricketChanges, ABatterListedTwiceComparesWithTheFirst) {
    // The same name is listed with 5 and then 9 fours, so the result shows which entry serves as
    // the baseline.
    CricketScore older{.innings = {innings("IND", 100, 2)},
                       .batters = {batter("Sharma", 5, 0), batter("Sharma", 9, 0)}};
    CricketScore newer = older;
    // Six fours is a rise over the first entry's 5 but a fall from the second's 9, so the expected
    // FOUR proves the first one is used.
    newer.batters = {batter("Sharma", 6, 0)};
    EXPECT_EQ(SportChangeRules::cricket(older, newer, "m"),
              Changes{minorChange("m", changeKind::boundary, "FOUR", "IND 100/2")});
    newer.batters = {batter("Sharma", 5, 0)};
    EXPECT_TRUE(SportChangeRules::cricket(older, newer, "m").empty());
}

TEST(CricketChanges, AbsurdCountsStillCompare) {
    constexpr int64_t low = std::numeric_limits<int64_t>::min();
    constexpr int64_t high = std::numeric_limits<int64_t>::max();
    // The distance from the lowest to the highest int64_t does not fit in int64_t, so a rule that
    // subtracted these counts would overflow. Comparing them directly still finds the rise.
    CricketScore older{.innings = {innings("IND", 1, low)}, .batters = {batter("A", low, low)}};
    CricketScore newer{.innings = {innings("IND", 1, high)}, .batters = {batter("A", high, high)}};
    const Changes changes = SportChangeRules::cricket(older, newer, "m");
    // ASSERT stops the test here on a wrong size, which keeps the indexing below within bounds.
    ASSERT_EQ(changes.size(), 2u);
    EXPECT_EQ(changes[0].kind, changeKind::wicket);
    EXPECT_EQ(changes[1].title, "SIX");
}

// ---- Tennis

TennisScore sets(std::vector<TennisSet> played, std::optional<int64_t> server = std::nullopt,
                 std::optional<std::vector<int64_t>> points = std::nullopt, bool inTiebreak = false) {
    // With the defaults there is no server and there are no points, so rows that pass only sets
    // are about sets won and expect no break point.
    return TennisScore{
        .sets = std::move(played), .server = server, .points = std::move(points), .inTiebreak = inTiebreak};
}

TEST(TennisChanges, SetsWonAreNumberedAndWrittenFromTheWinnersSide) {
    const SportEvent match = eventWithCodes({"SIN", "ALC"});
    struct Row {
        const char* name;
        TennisScore older;
        TennisScore newer;
        std::vector<std::string> summaries;
    };
    // The set number counts completed sets, not positions in the list. In the last row 5-5 is
    // still open, so the 6-2 in third place is the second completed set and reads "set 2". Games
    // are written winner first: 4-6 becomes "ALC wins set 2 6-4".
    const Row rows[] = {
        {"first set to the first player", sets({{5, 4}}), sets({{6, 4}, {0, 0}}), {"SIN wins set 1 6-4"}},
        {"second player's set reads from his side",
         sets({{6, 4}, {4, 5}}),
         sets({{6, 4}, {4, 6}}),
         {"ALC wins set 2 6-4"}},
        {"two sets at once, in order",
         sets({{3, 2}}),
         sets({{6, 3}, {6, 7}, {1, 0}}),
         {"SIN wins set 1 6-3", "ALC wins set 2 7-6"}},
        {"a set already counted", sets({{6, 4}, {2, 2}}), sets({{6, 4}, {3, 2}}), {}},
        {"an open set among complete ones counts by completed sets",
         sets({{6, 4}, {5, 5}}),
         sets({{6, 4}, {5, 5}, {6, 2}}),
         {"SIN wins set 2 6-2"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        Changes expected;
        for (const auto& summary : row.summaries)
            expected.push_back(majorChange("match", changeKind::setWon, "SET", summary));
        EXPECT_EQ(SportChangeRules::tennis(row.older, row.newer, match), expected);
    }
    // The second player wins 7-5 but the event has only one participant, so the word "Set" takes
    // the place of the missing code.
    EXPECT_EQ(SportChangeRules::tennis(sets({{5, 6}}), sets({{5, 7}}), eventWithCodes({"SIN"})),
              Changes{majorChange("match", changeKind::setWon, "SET", "Set wins set 1 7-5")});
}

TEST(TennisChanges, BreakPointsAreReportedOnceAGame) {
    const SportEvent match = eventWithCodes({"SIN", "ALC"});
    // Games stay at 2-1 unless a row passes its own sets, so older and newer points normally
    // belong to the same game.
    const std::vector<TennisSet> games{{2, 1}};
    auto point = [&games](std::optional<int64_t> server, std::vector<int64_t> points, bool tiebreak = false) {
        return sets(games, server, std::move(points), tiebreak);
    };
    // The change names the player who could break, which is the receiver and not the server.
    const ItemChange forAlcaraz = minorChange("match", changeKind::breakPoint, "BREAK POINT", "ALC");
    const ItemChange forSinner = minorChange("match", changeKind::breakPoint, "BREAK POINT", "SIN");
    struct Row {
        const char* name;
        TennisScore older;
        TennisScore newer;
        Changes expected;
    };
    // Points are plain counts in player order, not server order: 1 is 15, 2 is 30, 3 is 40, and 4
    // against 3 is advantage. With player 0 serving, {1, 3} is 15-40 and a break point for ALC.
    // Moving on to {2, 3} reports nothing, since the older state already had one in that game.
    // After deuce at {3, 3} it counts as new again, as it does when the games or the server
    // differ.
    const Row rows[] = {
        {"15-40 on the first player's serve", point(0, {0, 0}), point(0, {1, 3}), {forAlcaraz}},
        {"30-40 right after stands on", point(0, {1, 3}), point(0, {2, 3}), {}},
        {"deuce then advantage receiver is new", point(0, {3, 3}), point(0, {3, 4}), {forAlcaraz}},
        {"second player serving", point(1, {0, 0}), point(1, {3, 1}), {forSinner}},
        {"advantage server is none", point(0, {3, 3}), point(0, {4, 3}), {}},
        {"a new game with the same break point count",
         point(1, {1, 3}),
         sets({{2, 2}}, 0, {{1, 3}}),
         {forAlcaraz}},
        {"same points but the other server", point(1, {3, 0}), point(0, {1, 3}), {forAlcaraz}},
        {"older without a server", point(std::nullopt, {1, 3}), point(0, {1, 3}), {forAlcaraz}},
        {"inside a tiebreak", point(0, {0, 0}), point(0, {1, 3}, true), {}},
        {"no server given", point(std::nullopt, {0, 0}), point(std::nullopt, {1, 3}), {}},
        {"a server that names nobody", point(0, {0, 0}), point(2, {1, 3}), {}},
        {"a server below zero", point(0, {0, 0}), point(-1, {3, 1}), {}},
        {"three point counts", point(0, {0, 0}), sets(games, 0, {{1, 3, 0}}), {}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(SportChangeRules::tennis(row.older, row.newer, match), row.expected);
    }
    // Without a code for the receiver the text says who it is.
    EXPECT_EQ(SportChangeRules::tennis(point(0, {0, 0}), point(0, {0, 3}), eventWithCodes({"SIN"})),
              Changes{minorChange("match", changeKind::breakPoint, "BREAK POINT", "Receiver")});
}

TEST(TennisChanges, ASetWonComesBeforeABreakPointOfTheNextSet) {
    const SportEvent match = eventWithCodes({"SIN", "ALC"});
    // SIN already had a break point at {3, 0}, and {3, 1} is still one. It is reported again
    // because the finished set puts it in a new game, and it must follow the set change in the
    // list.
    EXPECT_EQ(
        SportChangeRules::tennis(sets({{5, 4}}, 1, {{3, 0}}), sets({{6, 4}, {0, 0}}, 1, {{3, 1}}), match),
        (Changes{majorChange("match", changeKind::setWon, "SET", "SIN wins set 1 6-4"),
                 minorChange("match", changeKind::breakPoint, "BREAK POINT", "SIN")}));
}

// ---- Race

RaceScore order(std::vector<std::string> drivers) {
    // Positions are numbered from 1 in the order given, so list order and position always agree in
    // these scores.
    RaceScore score;
    int64_t position = 1;
    for (auto& driver : drivers)
        score.order.push_back(RacePosition{.position = position++, .driver = std::move(driver)});
    return score;
}

TEST(RaceChanges, OnlyANewLeaderCounts) {
    struct Row {
        const char* name;
        RaceScore older;
        RaceScore newer;
        Changes expected;
    };
    // A lead change needs a leader on both sides, so an empty order in either state gives nothing.
    // Drivers swapping places behind an unchanged leader give nothing either.
    const Row rows[] = {
        {"new leader",
         order({"VER", "NOR"}),
         order({"NOR", "VER"}),
         {minorChange("gp", changeKind::leadChange, "LEAD CHANGE", "NOR takes the lead from VER")}},
        {"same leader, order behind changed", order({"VER", "NOR", "LEC"}), order({"VER", "LEC", "NOR"}), {}},
        {"older empty", order({}), order({"VER"}), {}},
        {"newer empty", order({"VER"}), order({}), {}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(SportChangeRules::race(row.older, row.newer, "gp"), row.expected);
    }
}

// ---- Football

TEST(FootballChanges, AGoalNamesTheSideWhoseCountRose) {
    const SportEvent match = eventWithCodes({"ARS", "CHE"});
    struct Row {
        const char* name;
        FootballScore older;
        FootballScore newer;
        // A reference, so the events the rows point to must be declared before the array and
        // outlive it.
        const SportEvent& event;
        // Left empty when no change is expected at all.
        std::optional<std::string> summary;
    };
    const SportEvent oneSide = eventWithCodes({"ARS"});
    const SportEvent noSides = eventWithCodes({});
    // The score is written home first whoever scored, so an away goal reads "CHE 1-1". From {1, 0}
    // to {0, 2} home falls and away rises, so CHE is named; when both rise, one change names home.
    // A side without a code leaves its place empty, which is why " 0-1" begins with a space.
    const Row rows[] = {
        {"home scores", {0, 0}, {1, 0}, match, "ARS 1-0"},
        {"away scores", {1, 0}, {1, 1}, match, "CHE 1-1"},
        {"a goal taken back", {1, 1}, {1, 0}, match, std::nullopt},
        {"no change", {2, 1}, {2, 1}, match, std::nullopt},
        {"both scored: one change naming home", {0, 0}, {1, 1}, match, "ARS 1-1"},
        {"disallowed home goal, away scores", {1, 0}, {0, 2}, match, "CHE 0-2"},
        {"no away code", {0, 0}, {0, 1}, oneSide, " 0-1"},
        {"no codes at all", {0, 0}, {1, 0}, noSides, " 1-0"},
        {"absurd counts do not overflow",
         {std::numeric_limits<int64_t>::max(), 0},
         {std::numeric_limits<int64_t>::max(), 1},
         match,
         std::nullopt},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const Changes changes = SportChangeRules::football(row.older, row.newer, row.event);
        if (row.summary)
            EXPECT_EQ(changes, Changes{minorChange("match", changeKind::goal, "GOAL", *row.summary)});
        else
            EXPECT_TRUE(changes.empty());
    }
}

// ---- Tables

Standings table(std::string id, std::vector<std::pair<std::string, int64_t>> rows) {
    // Rows keep the order in which they are passed, whatever their positions, so a table can be
    // unsorted or list a code twice on purpose.
    Standings standings{.id = std::move(id), .sport = Sport::football, .title = "Premier League"};
    for (auto& [code, position] : rows)
        standings.rows.push_back(Standings::Row{.position = position, .code = code, .name = code});
    return standings;
}

TEST(StandingsChanges, TheHighestClimberIsNamed) {
    struct Row {
        const char* name;
        Standings older;
        Standings newer;
        std::optional<std::string> summary;
    };
    // Rows are matched by code, and a climber is one whose position number got smaller. Among
    // climbers the smallest new position wins: MCI going 3 to 1 beats AVL going 5 to 4. For the
    // code listed at 5 and 2, the 2 counts, so a new place of 3 is a fall and gives nothing.
    const Row rows[] = {
        {"3 to 1 beats 5 to 4", table("old", {{"ARS", 1}, {"LIV", 2}, {"MCI", 3}, {"CHE", 4}, {"AVL", 5}}),
         table("pl", {{"MCI", 1}, {"ARS", 2}, {"LIV", 3}, {"AVL", 4}, {"CHE", 5}}), "MCI moves to P1"},
        {"a row new to the table is no climber", table("old", {{"ARS", 1}, {"LIV", 2}}),
         table("pl", {{"NEW", 1}, {"ARS", 2}, {"LIV", 3}}), std::nullopt},
        {"rows that only fell", table("old", {{"ARS", 1}, {"LIV", 2}, {"MCI", 3}}),
         table("pl", {{"ARS", 2}, {"LIV", 3}, {"MCI", 4}}), std::nullopt},
        {"a code listed twice keeps its better place", table("old", {{"ARS", 5}, {"ARS", 2}}),
         table("pl", {{"ARS", 3}}), std::nullopt},
        {"equal new places: the earlier row", table("old", {{"ARS", 4}, {"LIV", 5}}),
         table("pl", {{"LIV", 2}, {"ARS", 2}}), "LIV moves to P2"},
        {"unsorted rows: the smallest new place wins", table("old", {{"ARS", 4}, {"LIV", 5}}),
         table("pl", {{"ARS", 3}, {"LIV", 1}}), "LIV moves to P1"},
        {"empty tables", table("old", {}), table("pl", {}), std::nullopt},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // The two tables carry different ids, "old" and "pl", so the expected "pl" shows that the
        // change takes its id from the newer one.
        const Changes changes = SportChangeRules::changes(row.older, row.newer);
        if (row.summary)
            EXPECT_EQ(changes,
                      Changes{minorChange("pl", changeKind::standingsMove, "STANDINGS", *row.summary)});
        else
            EXPECT_TRUE(changes.empty());
    }
}

} // namespace
} // namespace corvane
