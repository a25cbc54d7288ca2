/*
 * Checks the tennis texts: the game score, the sets, the server mark, the winner and the
 * competition prefix. The helper wraps a score in a match between two players, and the formatter
 * gets both the event and the score. While a match is live the line carries the sets and the
 * details carry the current game or tiebreak. Once it is interrupted or over, the details are
 * empty and a status word or winner ends the line.
 */
#include "sports/format/TennisFormatter.h"

#include "tests/sports/format/TextFixtures.h"

#include <limits>

namespace corvane {
namespace {

using testing::makeEvent;
using testing::P;
using testing::S;

class TennisText : public testing::ProcessLocaleTest {};
CORVANE_TEXT_TEST_LOCALES(TennisText);

// Sets both a code and a stage, which is why the expected lines start with "WIM QF".
SportEvent match(EventStatus status, const TennisScore& score) {
    SportEvent event = makeEvent(Sport::tennis, {"SIN", "ALC"}, std::move(status), score);
    event.competition = "Wimbledon";
    event.competitionCode = "WIM";
    event.stage = "QF";
    return event;
}

TEST_P(TennisText, GameText) {
    struct Row {
        std::optional<std::vector<int64_t>> points;
        bool inTiebreak;
        std::optional<std::string> text;
    };
    // Points are counts of points won, so 1 and 2 read "15" and "30", and 3 or more read "40".
    // "AD" needs both sides at three or more and a lead: 4 against 3 gives "AD-40", but 5 against
    // 2 gives "40-30" and 7 against 7 gives "40-40". A tiebreak prints the counts themselves.
    // Anything but exactly two counts yields no text. The int64_t minimum is there because
    // subtracting 4 from it would overflow, so it has to be treated as zero first.
    const Row rows[] = {
        {std::vector<int64_t>{0, 0}, false, "0-0"},
        {std::vector<int64_t>{1, 2}, false, "15-30"},
        {std::vector<int64_t>{3, 0}, false, "40-0"},
        {std::vector<int64_t>{3, 3}, false, "40-40"},
        {std::vector<int64_t>{4, 3}, false, "AD-40"},
        {std::vector<int64_t>{3, 4}, false, "40-AD"},
        {std::vector<int64_t>{7, 7}, false, "40-40"},
        {std::vector<int64_t>{5, 2}, false, "40-30"},
        {std::vector<int64_t>{6, 5}, true, "6-5"},
        {std::vector<int64_t>{0, 0}, true, "0-0"},
        {std::vector<int64_t>{3}, false, std::nullopt},
        {std::vector<int64_t>{1, 2, 3}, false, std::nullopt},
        {std::nullopt, false, std::nullopt},
        // A negative count from a feed reads as no point won.
        {std::vector<int64_t>{-1, 2}, false, "0-30"},
        {std::vector<int64_t>{std::numeric_limits<int64_t>::min(), 4}, false, "0-40"},
        {std::vector<int64_t>{-3, 1}, true, "0-1"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(::testing::PrintToString(row.points) + (row.inTiebreak ? " tiebreak" : ""));
        const TennisScore score{.sets = {}, .points = row.points, .inTiebreak = row.inTiebreak};
        EXPECT_EQ(TennisFormatter::gameText(score), row.text);
    }
}

TEST_P(TennisText, LiveGame) {
    // Server 0 is the first player, so the dot follows SIN. The sets stand after the first name,
    // seen from that player's side. Points of 2 and 3 become "30-40" in the details.
    const TennisScore score{
        .sets = {{6, 4}, {3, 6}, {2, 1}}, .server = 0, .points = std::vector<int64_t>{2, 3}};
    const ItemText text = TennisFormatter::text(match(EventStatus::live(), score), score);
    EXPECT_EQ(text.line, (TextLine{S("WIM QF \u00B7 "), P("SIN\u2022 6-4 3-6 2-1"), S(" v "), P("ALC")}));
    EXPECT_EQ(text.label, "SIN v ALC");
    EXPECT_EQ(text.value, "6-4 3-6 2-1");
    EXPECT_EQ(text.details, (std::vector<TextLine>{{S("Game "), P("30-40")}}));

    // Changes the copy into a tiebreak with the second player serving. The dot moves to ALC, the
    // label of the detail row changes, and 5 and 4 are printed as plain counts.
    TennisScore tiebreak = score;
    tiebreak.sets.back() = {6, 6};
    tiebreak.server = 1;
    tiebreak.inTiebreak = true;
    tiebreak.points = std::vector<int64_t>{5, 4};
    const ItemText tb = TennisFormatter::text(match(EventStatus::live(), tiebreak), tiebreak);
    EXPECT_EQ(tb.line, (TextLine{S("WIM QF \u00B7 "), P("SIN 6-4 3-6 6-6"), S(" v "), P("ALC\u2022")}));
    EXPECT_EQ(tb.details, (std::vector<TextLine>{{S("Tiebreak "), P("5-4")}}));
}

TEST_P(TennisText, NewSetAndServerMarks) {
    // A live match keeps its unstarted set; a server other than 0 or 1 marks nobody.
    const TennisScore score{.sets = {{6, 4}, {0, 0}}, .server = 2, .points = std::vector<int64_t>{0, 0}};
    const ItemText live = TennisFormatter::text(match(EventStatus::live(), score), score);
    EXPECT_EQ(live.line, (TextLine{S("WIM QF \u00B7 "), P("SIN 6-4 0-0"), S(" v "), P("ALC")}));
    EXPECT_EQ(live.value, "6-4 0-0");

    // The same score in a break drops the unstarted set, and the reason becomes the value. There
    // is no game row, even though the score still has points.
    const ItemText rain = TennisFormatter::text(match(EventStatus::break_("Rain"), score), score);
    EXPECT_EQ(rain.line,
              (TextLine{S("WIM QF \u00B7 "), P("SIN 6-4"), S(" v "), P("ALC"), S(" \u00B7 Rain")}));
    EXPECT_EQ(rain.value, "Rain");
    EXPECT_TRUE(rain.details.empty());

    // With no sets at all the name stands alone, without a trailing space, and the value is empty.
    const TennisScore none{};
    const ItemText noSets = TennisFormatter::text(match(EventStatus::live(), none), none);
    EXPECT_EQ(noSets.line, (TextLine{S("WIM QF \u00B7 "), P("SIN"), S(" v "), P("ALC")}));
    EXPECT_EQ(noSets.value, "");
    EXPECT_TRUE(noSets.details.empty());
}

TEST_P(TennisText, FinishedMatch) {
    struct Row {
        const char* name;
        std::vector<TennisSet> sets;
        std::vector<std::string> codes;
        std::optional<std::string> headline;
        const char* tail;
    };
    // The winner is whoever took more completed sets. 6-5 is still open, so 7-5 6-5 counts as one
    // set to none and SIN wins, while 6-4 4-6 is level and gives "Result". A winner also needs two
    // players to name, and a headline goes before all of this.
    const Row rows[] = {
        {"first wins", {{6, 4}, {3, 6}, {7, 6}}, {"SIN", "ALC"}, std::nullopt, "SIN won"},
        {"second wins", {{4, 6}, {7, 5}, {2, 6}}, {"SIN", "ALC"}, std::nullopt, "ALC won"},
        {"one set each", {{6, 4}, {4, 6}}, {"SIN", "ALC"}, std::nullopt, "Result"},
        {"open set not counted", {{7, 5}, {6, 5}}, {"SIN", "ALC"}, std::nullopt, "SIN won"},
        {"not two players", {{6, 4}, {6, 4}}, {"SIN"}, std::nullopt, "Result"},
        {"headline wins", {{6, 4}, {6, 4}}, {"SIN", "ALC"}, "Retired", "Retired"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const TennisScore score{.sets = row.sets};
        SportEvent event = makeEvent(Sport::tennis, row.codes, EventStatus::finished(), score);
        event.headline = row.headline;
        const ItemText text = TennisFormatter::text(event, score);
        EXPECT_EQ(text.value, row.tail);
        // The whole line is streamed on failure, because a mismatch at the end says little without
        // the sets before it.
        EXPECT_TRUE(text.line.back().text.ends_with(std::string(" \u00B7 ") + row.tail)) << text.plain();
        EXPECT_EQ(text.line.back().emphasis, TextSegment::Emphasis::secondary);
        EXPECT_TRUE(text.details.empty());
    }

    // A finished match leaves an unstarted last set out; abandoned shows the reason.
    const TennisScore score{.sets = {{6, 4}, {6, 4}, {0, 0}}};
    // The flag decides whether an unstarted last set is kept: false leaves 0-0 out, true keeps it
    // as a live match does.
    EXPECT_EQ(TennisFormatter::setsText(score, false), "6-4 6-4");
    EXPECT_EQ(TennisFormatter::setsText(score, true), "6-4 6-4 0-0");
    const ItemText text = TennisFormatter::text(match(EventStatus::finished(), score), score);
    EXPECT_EQ(text.line,
              (TextLine{S("WIM QF \u00B7 "), P("SIN 6-4 6-4"), S(" v "), P("ALC"), S(" \u00B7 SIN won")}));
    // SIN leads by two sets here, yet an abandoned match names no winner.
    const ItemText abandoned = TennisFormatter::text(match(EventStatus::abandoned(), score), score);
    EXPECT_EQ(abandoned.value, "Abandoned");
}

// The code is preferred to the name, and the stage is appended to whichever is used.
TEST_P(TennisText, CompetitionText) {
    SportEvent event = makeEvent(Sport::tennis, {"SIN", "ALC"}, EventStatus::live());
    event.competition = "Australian Open";
    EXPECT_EQ(TennisFormatter::competitionText(event), "Australian Open");
    event.stage = "Final";
    EXPECT_EQ(TennisFormatter::competitionText(event), "Australian Open Final");
    event.competitionCode = "AO";
    EXPECT_EQ(TennisFormatter::competitionText(event), "AO Final");
}

} // namespace
} // namespace corvane
