/*
 * Tests the record of what a user follows, either a whole sport or one team or player, and the
 * rules that decide which items it lets through. The first tests cover construction and the JSON
 * form, where a written record must read back equal and a malformed one must throw. The later ones
 * cover matching: one follow against a set of tags, then a list of follows against a sport and its
 * tags.
 */
#include "sports/model/Follow.h"

#include <gtest/gtest.h>

namespace corvane {
namespace {

// The code serves as id suffix, name and sole entry in codes: "ARS" gives the id "team.ARS". The
// follow is not a favourite.
Follow team(Sport sport, std::string code) {
    return Follow("team." + code, sport, Follow::Kind::team, code, false, {code});
}

TEST(Follow, AllOfEachSport) {
    struct Row {
        Sport sport;
        const char* id;
        const char* name;
        const char* json;
    };
    const Row rows[] = {
        {Sport::cricket, "all.cricket", "All Cricket",
         R"({"id":"all.cricket","sport":"cricket","kind":"all","name":"All Cricket","isFavourite":false,"codes":[]})"},
        {Sport::f1, "all.f1", "All F1",
         R"({"id":"all.f1","sport":"f1","kind":"all","name":"All F1","isFavourite":false,"codes":[]})"},
        {Sport::tennis, "all.tennis", "All Tennis",
         R"({"id":"all.tennis","sport":"tennis","kind":"all","name":"All Tennis","isFavourite":false,"codes":[]})"},
        {Sport::football, "all.football", "All Football",
         R"({"id":"all.football","sport":"football","kind":"all","name":"All Football","isFavourite":false,"codes":[]})"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.id);
        const Follow follow = Follow::all(row.sport);
        EXPECT_EQ(follow.id, row.id);
        EXPECT_EQ(follow.name, row.name);
        EXPECT_EQ(follow.sport, row.sport);
        EXPECT_EQ(follow.kind, Follow::Kind::all);
        EXPECT_FALSE(follow.isFavourite);
        EXPECT_TRUE(follow.codes.empty());
        // The text is compared exactly, so key order and the written-out false and empty codes are
        // part of the stored form.
        EXPECT_EQ(encodeJson(follow), row.json);
        EXPECT_EQ(decodeJson<Follow>(row.json), follow);
        EXPECT_EQ(Follow::all(row.sport), follow);
    }
    // Starring keeps the id but changes equality and the hash. Code that looks for the same follow
    // regardless of the star has to compare ids.
    Follow starred = Follow::all(Sport::f1);
    starred.isFavourite = true;
    EXPECT_EQ(starred.id, Follow::all(Sport::f1).id);
    EXPECT_NE(starred, Follow::all(Sport::f1));
    EXPECT_NE(std::hash<Follow>{}(starred), std::hash<Follow>{}(Follow::all(Sport::f1)));
}

TEST(Follow, InitializerUpperCasesCodesButReadingKeepsThem) {
    // Upper-casing follows full Unicode rules and can lengthen a code: "Straße" has six letters
    // and "STRASSE" seven. The name keeps its case.
    const Follow made("team.ars", Sport::football, Follow::Kind::team, "Arsenal", true, {"ars", "Straße"});
    EXPECT_EQ(made.codes, (std::vector<std::string>{"ARS", "STRASSE"}));
    EXPECT_EQ(made.name, "Arsenal");
    EXPECT_TRUE(made.matches({"ARS"}));

    const Follow read = decodeJson<Follow>(
        R"({"id":"team.ars","sport":"football","kind":"team","name":"Arsenal","isFavourite":true,"codes":["ars"]})");
    // Reading bypasses the upper-casing, and matching is case-sensitive, so this follow misses the
    // tag ARS that the constructed one matches.
    EXPECT_EQ(read.codes, std::vector<std::string>{"ars"});
    EXPECT_FALSE(read.matches({"ARS"}));
    EXPECT_EQ(decodeJson<Follow>(encodeJson(made)), made);
}

TEST(Follow, ReadingRefusesBadRecords) {
    // Each record has one defect: an unknown kind, a sport in the wrong case, a missing
    // isFavourite, a string in place of a boolean, missing codes, or a number among the codes.
    // None of them falls back to a default.
    const char* rows[] = {
        R"({"id":"x","sport":"football","kind":"club","name":"X","isFavourite":false,"codes":[]})",
        R"({"id":"x","sport":"Football","kind":"team","name":"X","isFavourite":false,"codes":[]})",
        R"({"id":"x","sport":"football","kind":"team","name":"X","codes":[]})",
        R"({"id":"x","sport":"football","kind":"team","name":"X","isFavourite":"no","codes":[]})",
        R"({"id":"x","sport":"football","kind":"team","name":"X","isFavourite":false})",
        R"({"id":"x","sport":"football","kind":"team","name":"X","isFavourite":false,"codes":[1]})",
    };
    for (const char* json : rows) {
        SCOPED_TRACE(json);
        EXPECT_THROW(decodeJson<Follow>(json), DecodeError);
    }
    // The settings hold an array of follows.
    const auto list = decodeJson<std::vector<Follow>>(
        R"([{"id":"all.f1","sport":"f1","kind":"all","name":"All F1","isFavourite":false,"codes":[],"extra":1}])");
    // The unknown key "extra" is ignored, so the record equals the plain whole-sport follow.
    EXPECT_EQ(list, std::vector<Follow>{Follow::all(Sport::f1)});
}

TEST(Follow, Matches) {
    const Follow arsenal = team(Sport::football, "ARS");
    const Follow noCodes("team.none", Sport::football, Follow::Kind::team, "None", false, {});
    // One shared code is enough; CHE is not followed and does no harm.
    EXPECT_TRUE(arsenal.matches({"ARS", "CHE"}));
    EXPECT_FALSE(arsenal.matches({"CHE"}));
    EXPECT_FALSE(arsenal.matches({"ars"}));
    EXPECT_FALSE(arsenal.matches({}));
    // A whole-sport follow matches even an item without tags, although its own codes are empty.
    EXPECT_TRUE(Follow::all(Sport::football).matches({}));
    // Empty codes on a team follow mean no match, unlike on a whole-sport follow.
    EXPECT_FALSE(noCodes.matches({"ARS"}));
}

TEST(Follow, IncludesAndCovers) {
    const std::set<std::string> arsenalMatch{"ARS", "CHE", "PREMIER LEAGUE"};
    const std::set<std::string> otherMatch{"LIV", "MUN", "PREMIER LEAGUE"};
    const std::vector<Follow> cricketOnly{team(Sport::cricket, "IND"), Follow::all(Sport::cricket)};
    const std::vector<Follow> oneDriver{
        Follow("driver.ver", Sport::f1, Follow::Kind::player, "Max", false, {"VER"})};
    const std::vector<Follow> arsenal{team(Sport::football, "ARS")};
    const std::vector<Follow> arsenalAndAll{team(Sport::football, "ARS"), Follow::all(Sport::football)};

    struct Row {
        const char* name;
        // The rows hold references to the follow lists and tag sets, so those locals must be
        // declared first and outlive the table.
        const std::vector<Follow>& follows;
        Sport sport;
        const std::set<std::string>& tags;
        bool included;
    };
    const std::vector<Follow> none;
    const std::set<std::string> noTags;
    // An empty list includes everything. Once something is followed, a sport without a follow is
    // left out. For football a team follow needs a shared tag, so ARS admits arsenalMatch but not
    // otherMatch, unless a whole-sport follow stands beside it. For f1 one followed driver admits
    // every item here, even one without the tag VER.
    const Row rows[] = {
        {"nothing followed, football", none, Sport::football, arsenalMatch, true},
        {"nothing followed, f1", none, Sport::f1, noTags, true},
        {"cricket only excludes tennis", cricketOnly, Sport::tennis, noTags, false},
        {"cricket only excludes football", cricketOnly, Sport::football, arsenalMatch, false},
        {"cricket only excludes f1", cricketOnly, Sport::f1, noTags, false},
        {"cricket only includes cricket", cricketOnly, Sport::cricket, noTags, true},
        {"one driver, any f1 item", oneDriver, Sport::f1, otherMatch, true},
        {"one driver, no tags", oneDriver, Sport::f1, noTags, true},
        {"team follow, its match", arsenal, Sport::football, arsenalMatch, true},
        {"team follow, another match", arsenal, Sport::football, otherMatch, false},
        {"team follow, no tags", arsenal, Sport::football, noTags, false},
        {"whole sport beside a team", arsenalAndAll, Sport::football, otherMatch, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(Follow::includes(row.sport, row.tags, row.follows), row.included);
    }

    // With nothing followed, each sport counts as covered, in line with includes.
    for (Sport sport : allSports)
        EXPECT_TRUE(Follow::covers(sport, {}));
    EXPECT_TRUE(Follow::covers(Sport::cricket, cricketOnly));
    EXPECT_FALSE(Follow::covers(Sport::f1, cricketOnly));
    // Covering looks at the sport without any tags, so a single driver is enough for f1.
    EXPECT_TRUE(Follow::covers(Sport::f1, oneDriver));
}

} // namespace
} // namespace corvane
