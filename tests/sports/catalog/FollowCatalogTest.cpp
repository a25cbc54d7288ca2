/*
 * Pins down the catalogue of things to follow: its rows and their order, how search ranks and
 * folds text, the lookup by id and the quick picks. Search and lookup take the list to work on as
 * an argument, so they are tried on catalogue rows and on small hand-made grids alike. Order
 * matters nearly everywhere, because search breaks ties by it and other tests pick rows by index.
 * Adding or moving a row therefore means updating the expected lists and the indexes together.
 */
#include "sports/catalog/FollowCatalog.h"

#include <gtest/gtest.h>

#include <future>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace corvane {
namespace {

using Kind = Follow::Kind;

// Reduces results to their ids in the order given, so a failed comparison shows missing, extra and
// misplaced rows at once.
std::vector<std::string> ids(const std::vector<EntityResult>& entries) {
    std::vector<std::string> out;
    for (const auto& entry : entries)
        out.push_back(entry.id);
    return out;
}

TEST(FollowCatalog, CricketAndFootballRows) {
    const auto& cricket = FollowCatalog::entries(Sport::cricket);
    EXPECT_EQ(ids(cricket), (std::vector<std::string>{"cricket.ind-men", "cricket.aus-men", "cricket.eng-men",
                                                      "cricket.sa-men", "cricket.nz-men", "cricket.pak-men",
                                                      "cricket.sl-men", "cricket.wi-men", "cricket.ban-men",
                                                      "cricket.afg-men", "cricket.ire-men", "cricket.zim-men",
                                                      "cricket.ipl"}));
    // Index 7 is the eighth id in the list above and 12 the last, so a row inserted before them
    // shifts these checks.
    EXPECT_EQ(cricket[7], EntityResult("cricket.wi-men", Sport::cricket, Kind::team, "West Indies (men)",
                                       std::nullopt, {"WI"}));
    EXPECT_EQ(cricket[12].kind, Kind::competition);
    EXPECT_EQ(cricket[12].codes, (std::vector<std::string>{"IPL", "INDIAN PREMIER LEAGUE"}));

    const auto& football = FollowCatalog::entries(Sport::football);
    EXPECT_EQ(ids(football), (std::vector<std::string>{"football.premier-league", "football.champions-league",
                                                       "football.la-liga", "football.isl", "football.arsenal",
                                                       "football.chelsea", "football.liverpool",
                                                       "football.man-city", "football.man-united",
                                                       "football.real-madrid", "football.barcelona"}));
    EXPECT_EQ(football[1].codes,
              (std::vector<std::string>{"UEFA CHAMPIONS LEAGUE", "CHAMPIONS LEAGUE", "UCL"}));
    EXPECT_EQ(football[2].codes, (std::vector<std::string>{"LA LIGA", "LALIGA"}));
    EXPECT_EQ(football[7], EntityResult("football.man-city", Sport::football, Kind::team, "Manchester City",
                                        std::nullopt, {"MCI"}));

    // An id starts with its sport's raw value and a dot, for example "cricket." in "cricket.ipl".
    // Formula 1 has no rows, so the inner loop checks nothing for it and the line after the loops
    // covers that sport.
    for (Sport sport : allSports) {
        for (const auto& entry : FollowCatalog::entries(sport)) {
            SCOPED_TRACE(entry.id);
            EXPECT_EQ(entry.sport, sport);
            EXPECT_EQ(entry.detail, std::nullopt);
            EXPECT_TRUE(entry.id.starts_with(std::string(rawValue(sport)) + "."));
        }
    }
    EXPECT_TRUE(FollowCatalog::entries(Sport::f1).empty());
}

TEST(FollowCatalog, TennisRows) {
    const auto& tennis = FollowCatalog::entries(Sport::tennis);
    // The tournaments are stored as codes of one row rather than as rows of their own, which is
    // why searching for "wimbledon" leads to the Grand Slams.
    EXPECT_EQ(tennis[0],
              EntityResult("tennis.grand-slams", Sport::tennis, Kind::competition, "Grand Slams",
                           std::nullopt,
                           {"Australian Open", "Roland Garros", "French Open", "Wimbledon", "US Open"}));
    EXPECT_EQ(tennis[1].codes, std::vector<std::string>{"ATP"});
    EXPECT_EQ(tennis[2].codes, std::vector<std::string>{"WTA"});

    struct Player {
        const char* id;
        const char* name;
        const char* code;
    };
    const Player players[] = {
        {"tennis.sinner", "Jannik Sinner", "SIN"},      {"tennis.alcaraz", "Carlos Alcaraz", "ALC"},
        {"tennis.djokovic", "Novak Djokovic", "DJO"},   {"tennis.zverev", "Alexander Zverev", "ZVE"},
        {"tennis.sabalenka", "Aryna Sabalenka", "SAB"}, {"tennis.swiatek", "Iga \u015Awi\u0105tek", "SWI"},
        {"tennis.gauff", "Coco Gauff", "GAU"},
    };
    // Three competitions and seven players make ten. This has to be fatal, since the loop below
    // reads up to index 9.
    ASSERT_EQ(tennis.size(), 10u);
    for (size_t i = 0; i < std::size(players); ++i) {
        SCOPED_TRACE(players[i].id);
        EXPECT_EQ(tennis[3 + i], EntityResult(players[i].id, Sport::tennis, Kind::player, players[i].name,
                                              std::nullopt, {players[i].code}));
    }
}

// A better kind of match beats an earlier place in the list, and list order settles ties. For "l",
// La Liga (index 2) and Liverpool (index 6) match at the start of their names and so come before
// the Premier League (index 0), where a later word matches.
TEST(FollowCatalog, SearchRanksByLevelThenListOrder) {
    struct Row {
        const char* query;
        Sport sport;
        std::vector<std::string> ids;
    };
    // The query is matched as one phrase, not word by word: "city united" finds nothing although
    // both words occur in names. Brackets are not part of a word either, so "men" finds the twelve
    // teams and "(men)" none.
    const Row rows[] = {
        // first code, then name prefix, then a word ("indies")
        {"IND", Sport::cricket, {"cricket.ind-men", "cricket.ipl", "cricket.wi-men"}},
        {"man", Sport::football, {"football.man-city", "football.man-united"}},
        {"liga", Sport::football, {"football.la-liga"}},
        {"laliga", Sport::football, {"football.la-liga"}},
        {"wimbledon", Sport::tennis, {"tennis.grand-slams"}},
        {"atp", Sport::tennis, {"tennis.atp"}},
        {"premier league", Sport::football, {"football.premier-league"}},
        {"city united", Sport::football, {}},
        {"(men)", Sport::cricket, {}},
        {"men",
         Sport::cricket,
         {"cricket.ind-men", "cricket.aus-men", "cricket.eng-men", "cricket.sa-men", "cricket.nz-men",
          "cricket.pak-men", "cricket.sl-men", "cricket.wi-men", "cricket.ban-men", "cricket.afg-men",
          "cricket.ire-men", "cricket.zim-men"}},
        {"ucl", Sport::football, {"football.champions-league"}},
        {"champions league", Sport::football, {"football.champions-league"}},
        // names first, then words, each in list order
        {"l",
         Sport::football,
         {"football.la-liga", "football.liverpool", "football.premier-league", "football.champions-league",
          "football.isl"}},
        {"nobody", Sport::tennis, {}},
    };
    for (const auto& row : rows) {
        // Names the query in the failure message, as the rows share one assertion.
        SCOPED_TRACE(row.query);
        EXPECT_EQ(ids(FollowCatalog::search(row.query, FollowCatalog::entries(row.sport))), row.ids);
    }
}

TEST(FollowCatalog, SearchTrimsSpacesAndTabsButNotLineBreaks) {
    const auto& cricket = FollowCatalog::entries(Sport::cricket);
    struct Row {
        const char* name;
        const char* query;
        std::vector<std::string> ids;
    };
    // Blank queries find nothing rather than the whole list. Trimming covers Unicode spaces such
    // as the no-break one, but a line break stays in the query and spoils the match.
    const std::vector<std::string> australia{"cricket.aus-men"};
    const Row rows[] = {
        {"empty", "", {}},
        {"spaces only", "    ", {}},
        {"tab only", "\t", {}},
        {"leading tab, trailing spaces", "\taus  ", australia},
        {"no-break and ideographic spaces", "\u00A0aus\u3000", australia},
        {"a trailing line break stays", "aus\n", {}},
        {"a leading line break stays", "\naus", {}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(ids(FollowCatalog::search(row.query, cricket)), row.ids);
    }
}

TEST(FollowCatalog, SearchIgnoresCaseAndAccentsOnBothSides) {
    const auto& tennis = FollowCatalog::entries(Sport::tennis);
    // The stored name has accents and the code SWI has none, so the plain and the accented
    // spellings have to be folded to the same text before they are compared.
    const std::vector<std::string> swiatek{"tennis.swiatek"};
    for (const char* query : {"swiatek", "SWIATEK", "\u015Bwi\u0105tek", "\u015AWI\u0104TEK", "Swi"}) {
        SCOPED_TRACE(query);
        EXPECT_EQ(ids(FollowCatalog::search(query, tennis)), swiatek);
    }
    EXPECT_EQ(ids(FollowCatalog::search("ROLAND GARROS", tennis)),
              std::vector<std::string>{"tennis.grand-slams"});
    // Here the accent is in the query alone. Whole results are compared, not just ids, so both
    // spellings must give the same rows in the same order.
    EXPECT_EQ(FollowCatalog::search("Sínner", tennis), FollowCatalog::search("sinner", tennis));
}

TEST(FollowCatalog, SearchWorksOnAnyListAndReadsDetails) {
    // The team stands second and a driver first, so the order expected for "bull" can come from
    // ranking a name above a detail, not from the list. The last row has no codes and must still
    // be found by its name.
    const std::vector<EntityResult> grid{
        EntityResult("f1.driver.ver", Sport::f1, Kind::player, "Max Verstappen", "Red Bull Racing", {"VER"}),
        EntityResult("f1.team.red-bull", Sport::f1, Kind::team, "Red Bull Racing", std::nullopt, {"RBR"}),
        EntityResult("f1.driver.per", Sport::f1, Kind::player, "Sergio Pérez", "Red Bull Racing", {"PER"}),
        EntityResult("f1.team.none", Sport::f1, Kind::team, "No Codes", std::nullopt, {}),
    };
    // the team by its name, then both drivers by their detail
    EXPECT_EQ(ids(FollowCatalog::search("bull", grid)),
              (std::vector<std::string>{"f1.team.red-bull", "f1.driver.ver", "f1.driver.per"}));
    // "perez" reaches "Pérez" through the folded second word of the name, whereas "per" also
    // equals the driver's code.
    EXPECT_EQ(ids(FollowCatalog::search("perez", grid)), std::vector<std::string>{"f1.driver.per"});
    EXPECT_EQ(ids(FollowCatalog::search("per", grid)), std::vector<std::string>{"f1.driver.per"});
    EXPECT_EQ(ids(FollowCatalog::search("no", grid)), std::vector<std::string>{"f1.team.none"});
    EXPECT_TRUE(FollowCatalog::search("bull", {}).empty());
}

TEST(FollowCatalog, IdsFollowTheGivenOrderAndSkipUnknownOnes) {
    const auto& football = FollowCatalog::entries(Sport::football);
    // In the catalogue Arsenal comes before Chelsea; the result keeps the order of the request
    // instead. An unknown id leaves no gap or placeholder.
    EXPECT_EQ(ids(FollowCatalog::ids({"football.chelsea", "football.nowhere", "football.arsenal"}, football)),
              (std::vector<std::string>{"football.chelsea", "football.arsenal"}));
    EXPECT_TRUE(FollowCatalog::ids({"football.arsenal"}, {}).empty());
    // Ids are compared exactly, unlike search text, so a different case is an unknown id.
    EXPECT_TRUE(FollowCatalog::ids({"FOOTBALL.ARSENAL"}, football).empty());
}

TEST(FollowCatalog, QuickPicksOfCatalogueSports) {
    struct Row {
        Sport sport;
        std::vector<std::string> ids;
    };
    const Row rows[] = {
        {Sport::cricket,
         {"all.cricket", "cricket.ind-men", "cricket.aus-men", "cricket.eng-men", "cricket.ipl"}},
        {Sport::tennis,
         {"all.tennis", "tennis.grand-slams", "tennis.sinner", "tennis.alcaraz", "tennis.sabalenka"}},
        {Sport::football,
         {"all.football", "football.premier-league", "football.champions-league", "football.isl",
          "football.arsenal"}},
    };
    // A Formula 1 row passed along with the other sports: it must not turn up in their picks,
    // which come from the catalogue.
    const std::vector<EntityResult> found{
        EntityResult("f1.team.x", Sport::f1, Kind::team, "X", std::nullopt, {"X"})};
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(rawValue(row.sport)));
        const auto picks = FollowCatalog::quickPicks(row.sport, found);
        EXPECT_EQ(ids(picks), row.ids);
        // The ids were compared above; this checks the remaining fields of the leading "all" row
        // too.
        EXPECT_EQ(picks.front(), EntityResult::all(row.sport));
    }
    // The tennis players picked are the first, second and fifth player rows.
    const auto& tennis = FollowCatalog::entries(Sport::tennis);
    // Picks 0 and 1 are the "all" row and the Grand Slams, so the players start at 2. In the
    // catalogue they start at 3, which puts the fifth player at index 7.
    const auto picks = FollowCatalog::quickPicks(Sport::tennis, {});
    EXPECT_EQ(picks[2], tennis[3]);
    EXPECT_EQ(picks[3], tennis[4]);
    EXPECT_EQ(picks[4], tennis[7]);
}

TEST(FollowCatalog, QuickPicksOfF1ComeFromTheGrid) {
    // With no grid yet, the "all" row is still offered, so the list is not empty.
    EXPECT_EQ(FollowCatalog::quickPicks(Sport::f1, {}),
              std::vector<EntityResult>{EntityResult::all(Sport::f1)});

    // One text serves as id, name and code, which keeps the grid below readable.
    auto entry = [](std::string id, Kind kind) {
        return EntityResult(id, Sport::f1, kind, id, std::nullopt, {id});
    };
    // Teams and players are mixed on purpose to show the regrouping: the first three teams in grid
    // order, then the players, even though p1 stands before t2. The teams t4 and t5 are dropped,
    // and so are the competition and the row of kind "all".
    const std::vector<EntityResult> grid{
        entry("t1", Kind::team),        entry("p1", Kind::player), entry("t2", Kind::team),
        entry("c1", Kind::competition), entry("t3", Kind::team),   entry("t4", Kind::team),
        entry("p2", Kind::player),      entry("t5", Kind::team),   entry("a", Kind::all),
    };
    EXPECT_EQ(ids(FollowCatalog::quickPicks(Sport::f1, grid)),
              (std::vector<std::string>{"all.f1", "t1", "t2", "t3", "p1", "p2"}));
}

TEST(FollowCatalog, FirstUseFromSeveralThreads) {
    // Asking for std::launch::async makes the calls run on threads of their own. Under the default
    // policy they could be put off until get() and run one after another, which would test no
    // concurrency.
    std::vector<std::future<std::vector<EntityResult>>> uses;
    for (int i = 0; i < 8; ++i)
        uses.push_back(
            std::async(std::launch::async, [] { return FollowCatalog::quickPicks(Sport::tennis, {}); }));
    // get() waits for the thread and rethrows what it threw, so an exception fails the test. Five
    // is the "all" row plus four tennis picks.
    for (auto& use : uses)
        EXPECT_EQ(use.get().size(), 5u);
}

} // namespace
} // namespace corvane
