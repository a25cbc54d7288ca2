/*
 * Checks the text that CricketFormatter makes for a match: a line, a short label and value, and
 * detail lines. Most tests start from one shared run chase and vary the event's status or single
 * score fields, while others cover several innings, a lone side and a match without any innings.
 * The side batting in the latest innings comes first, whatever the order of the event's
 * participants. The tests are parameterised, and the expected strings are fixed, so the text must
 * be the same for each parameter.
 */
#include "sports/format/CricketFormatter.h"

#include "tests/sports/format/TextFixtures.h"

#include <functional>
#include <limits>

namespace corvane {
namespace {

using testing::makeEvent;
using testing::P;
using testing::S;

// AUS made 310 all out; IND are 245/6 after 42.3 overs chasing 311 in 50 overs.
CricketScore chase() {
    // The numbers behind the expected text: 255 balls are 42 overs and 3 balls, 311 - 245 leaves
    // 66 runs, and 300 - 255 leaves 45 balls.
    return CricketScore{
        .innings = {{.team = "AUS", .runs = 310, .wickets = 10, .balls = 296},
                    {.team = "IND", .runs = 245, .wickets = 6, .balls = 255}},
        .target = 311,
        .ballsPerInnings = 300,
        .batters = {{.name = "Kohli", .runs = 88, .balls = 90, .fours = 8, .onStrike = true},
                    {.name = "Jadeja", .runs = 12, .balls = 15},
                    {.name = "Third", .runs = 1}},
        .bowler = CricketBowler{.name = "Starc", .balls = 50, .runs = 41, .wickets = 2},
        .recentBalls = {"1", "4", "W", "wd"},
    };
}

class CricketText : public testing::ProcessLocaleTest {};
CORVANE_TEXT_TEST_LOCALES(CricketText);

TEST_P(CricketText, LiveChase) {
    const SportEvent event = makeEvent(Sport::cricket, {"AUS", "IND"}, EventStatus::live(), chase());
    const ItemText text = CricketFormatter::text(event, chase());
    // AUS is the first participant, yet IND leads the line and the label because its innings is
    // the latest.
    EXPECT_EQ(text.line,
              (TextLine{P("IND 245/6"), S(" (42.3) v "), P("AUS 310"), S(" \u00B7 need 66 off 45")}));
    EXPECT_EQ(text.label, "IND v AUS");
    EXPECT_EQ(text.value, "245/6 \u00B7 42.3");
    // The batter on strike gets the star, and the third batter is not shown. The bowler's 50 balls
    // are 8 overs and 2 balls, written 8.2, with wickets before runs.
    EXPECT_EQ(text.details, (std::vector<TextLine>{
                                {S("Kohli "), P("88*"), S(" (90) \u00B7 Jadeja "), P("12"), S(" (15)")},
                                {S("Starc "), P("2/41"), S(" (8.2)")},
                                {S("1 4 W wd")},
                            }));
}

TEST_P(CricketText, ChaseText) {
    struct Row {
        const char* name;
        std::function<void(CricketScore&)> change;
        std::optional<std::string> text;
    };
    // Without a limit or a ball count only the runs are given. Nothing is returned once no balls
    // are left, even with 66 runs still needed, or once the runs needed fall to 0.
    const Row rows[] = {
        {"runs and balls", [](CricketScore&) {}, "need 66 off 45"},
        {"no over limit", [](CricketScore& s) { s.ballsPerInnings.reset(); }, "need 66"},
        {"no ball count", [](CricketScore& s) { s.innings.back().balls.reset(); }, "need 66"},
        {"no balls left", [](CricketScore& s) { s.innings.back().balls = 300; }, std::nullopt},
        {"target reached", [](CricketScore& s) { s.innings.back().runs = 311; }, std::nullopt},
        {"one run needed", [](CricketScore& s) { s.innings.back().runs = 310; }, "need 1 off 45"},
        {"no target", [](CricketScore& s) { s.target.reset(); }, std::nullopt},
        {"first innings", [](CricketScore& s) { s.innings.erase(s.innings.begin()); }, std::nullopt},
        {"runs beyond any count",
         [](CricketScore& s) {
             // Both differences leave the range of int64_t: max - min is too large and min - 255
             // too small. Signed overflow is undefined, so plain subtraction will not do here.
             s.target = std::numeric_limits<int64_t>::max();
             s.innings.back().runs = std::numeric_limits<int64_t>::min();
             s.ballsPerInnings = std::numeric_limits<int64_t>::min();
         },
         std::nullopt},
        {"balls beyond any count",
         [](CricketScore& s) {
             // Here only the balls left are too many to count. They stop at the largest int64_t
             // value, and the 66 runs are unaffected.
             s.ballsPerInnings = std::numeric_limits<int64_t>::max();
             s.innings.back().balls = std::numeric_limits<int64_t>::min();
         },
         "need 66 off 9223372036854775807"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Each row edits a fresh copy, so its change does not carry over to the next.
        CricketScore score = chase();
        row.change(score);
        EXPECT_EQ(CricketFormatter::chaseText(score), row.text);
    }

    // With no chase text and no headline, a live match has no tail at all.
    CricketScore done = chase();
    done.innings.back().balls = 300;
    const ItemText text =
        CricketFormatter::text(makeEvent(Sport::cricket, {"AUS", "IND"}, EventStatus::live(), done), done);
    // 300 balls are exactly 50 overs, written without ".0".
    EXPECT_EQ(text.line, (TextLine{P("IND 245/6"), S(" (50) v "), P("AUS 310")}));
}

TEST_P(CricketText, BreakFinishedAndAbandoned) {
    const CricketScore score = chase();
    const ItemText tea = CricketFormatter::text(
        makeEvent(Sport::cricket, {"AUS", "IND"}, EventStatus::break_("Drinks"), score), score);
    // In a break the overs drop out of the line and the reason goes before the chase. The value
    // becomes the reason alone, but the details stay.
    EXPECT_EQ(tea.line,
              (TextLine{P("IND 245/6"), S(" v "), P("AUS 310"), S(" \u00B7 Drinks \u00B7 need 66 off 45")}));
    EXPECT_EQ(tea.value, "Drinks");
    EXPECT_EQ(tea.details.size(), 3u);

    SportEvent finished = makeEvent(Sport::cricket, {"AUS", "IND"}, EventStatus::finished(), score);
    ItemText result = CricketFormatter::text(finished, score);
    // The score still holds an open target, but a finished match shows no chase and no details.
    // "Result" stands in until there is a headline.
    EXPECT_EQ(result.line, (TextLine{P("IND 245/6"), S(" v "), P("AUS 310"), S(" \u00B7 Result")}));
    EXPECT_EQ(result.value, "Result");
    EXPECT_TRUE(result.details.empty());
    finished.headline = "AUS won by 65 runs";
    result = CricketFormatter::text(finished, score);
    EXPECT_EQ(result.line.back(), S(" \u00B7 AUS won by 65 runs"));
    EXPECT_EQ(result.value, "AUS won by 65 runs");

    const ItemText abandoned = CricketFormatter::text(
        makeEvent(Sport::cricket, {"AUS", "IND"}, EventStatus::abandoned(), score), score);
    EXPECT_EQ(abandoned.value, "Abandoned");
    EXPECT_EQ(abandoned.line.back(), S(" \u00B7 Abandoned"));
    EXPECT_TRUE(abandoned.details.empty());
}

TEST_P(CricketText, TestMatchInnings) {
    // Two innings a side; the second side declared its first.
    const CricketScore score{
        .innings = {{.team = "ENG", .runs = 325, .wickets = 10},
                    {.team = "NZ", .runs = 450, .wickets = 7, .declared = true},
                    {.team = "ENG", .runs = 150, .wickets = 2, .balls = 301}},
    };
    const SportEvent event = makeEvent(Sport::cricket, {"NZ", "ENG"}, EventStatus::live(), score);
    const ItemText text = CricketFormatter::text(event, score);
    // A side's innings are joined with "&". Ten wickets are left out, so 325 stands alone, while a
    // declared innings keeps its wickets and adds "d". The 301 balls are 50 overs and 1 ball.
    EXPECT_EQ(text.line, (TextLine{P("ENG 325 & 150/2"), S(" (50.1) v "), P("NZ 450/7d")}));
    EXPECT_EQ(text.label, "ENG v NZ");
    EXPECT_EQ(text.value, "150/2 \u00B7 50.1");
    EXPECT_TRUE(text.details.empty()) << "no batters, bowler or recent balls";
}

TEST_P(CricketText, LoneSideAndNoBallCounts) {
    const CricketScore score{
        .innings = {{.team = "IND", .runs = 20, .wickets = 1}},
        .batters = {{.name = "Rohit", .runs = 10, .onStrike = true}},
    };
    const SportEvent event = makeEvent(Sport::cricket, {"IND"}, EventStatus::live(), score);
    const ItemText text = CricketFormatter::text(event, score);
    // The missing opponent is left blank, but the separator stays in both the line and the label.
    EXPECT_EQ(text.line, (TextLine{P("IND 20/1"), S(" v ")}));
    EXPECT_EQ(text.label, "IND v ");
    EXPECT_EQ(text.value, "20/1") << "no overs without a ball count";
    // Without a ball count the batter's runs have no brackets after them.
    EXPECT_EQ(text.details, (std::vector<TextLine>{{S("Rohit "), P("10*")}}));
}

TEST_P(CricketText, BeforePlay) {
    const CricketScore empty{};
    SportEvent event = makeEvent(Sport::cricket, {"AUS", "IND"}, EventStatus::live(), empty);
    ItemText text = CricketFormatter::text(event, empty);
    // With no innings there is no batting side, so the names keep the event's own order.
    EXPECT_EQ(text.line, (TextLine{P("AUS v IND"), S(" \u00B7 Live")}));
    EXPECT_EQ(text.value, "Live");
    event.headline = "Toss: AUS bat";
    EXPECT_EQ(CricketFormatter::text(event, empty).value, "Toss: AUS bat");
    event.status = EventStatus::break_("Rain");
    // The headline is still set here: it takes the place of "Live", but the reason for a break
    // goes before it.
    EXPECT_EQ(CricketFormatter::text(event, empty).value, "Rain");

    SportEvent lone = makeEvent(Sport::cricket, {"AUS"}, EventStatus::abandoned(), empty);
    lone.competitionCode = "BBL";
    text = CricketFormatter::text(lone, empty);
    // With neither an innings nor a second participant, the label does not try to name two sides.
    EXPECT_EQ(text.label, "Competition") << "the competition's name, not its code";
    EXPECT_EQ(text.line, (TextLine{P("Competition"), S(" \u00B7 Abandoned")}));
    EXPECT_TRUE(text.details.empty());
}

} // namespace
} // namespace corvane
