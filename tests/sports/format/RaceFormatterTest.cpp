/*
 * Checks the line, label, value and detail rows that RaceFormatter builds for a race. Small
 * helpers build an event around a score, and the formatter receives that score both inside the
 * event and as its own argument. Expected lines are lists of primary and secondary segments, so a
 * change of emphasis fails just as a change of wording does. The cases run under two process
 * locales with a German format context, yet expect a decimal point in the gaps.
 */
#include "sports/format/RaceFormatter.h"

#include "tests/sports/format/TextFixtures.h"

#include <cmath>
#include <limits>

namespace corvane {
namespace {

using testing::makeEvent;
using testing::P;
using testing::S;

// The context is German in both runs, and one run has a German process locale as well. A gap
// formatted through either of them would read "+1,2" and fail the comparison.
class RaceText : public testing::ProcessLocaleTest {
protected:
    // The emphasis set holds the followed codes in upper case; by default nobody is followed.
    FormatContext context(std::set<std::string> emphasis = {}) const {
        return FormatContext(Instant(700000000), Locale("de_DE"), TimeZone::utc(), std::move(emphasis));
    }
};
// Supplies the two process locales; without this line the TEST_P cases below would have no
// parameter to run with.
CORVANE_TEXT_TEST_LOCALES(RaceText);

SportEvent race(EventStatus status, const RaceScore& score, std::optional<std::string> stage = std::nullopt) {
    SportEvent event = makeEvent(Sport::f1, {}, std::move(status), score);
    event.competition = "Monaco Grand Prix";
    event.competitionCode = "MON";
    event.stage = std::move(stage);
    return event;
}

// Cars are spaced 1.2 seconds apart, so the car at index 4 is P5 with a gap of 4.8. The count must
// not exceed nine, the number of driver codes in the array.
RaceScore order(size_t cars) {
    RaceScore score{.lap = 12, .totalLaps = 78};
    const char* drivers[] = {"AAA", "BBB", "CCC", "DDD", "EEE", "FFF", "GGG", "HHH", "III"};
    for (size_t i = 0; i < cars; ++i)
        score.order.push_back(
            {.position = static_cast<int64_t>(i + 1),
             .driver = drivers[i],
             .gap = i == 0 ? RaceGap::leader() : RaceGap::seconds(1.2 * static_cast<double>(i))});
    return score;
}

TEST_P(RaceText, LiveRace) {
    const RaceScore score{.lap = 12,
                          .totalLaps = 78,
                          .order = {{.position = 1, .driver = "AAA", .gap = RaceGap::leader()},
                                    {.position = 2, .driver = "BBB", .gap = RaceGap::seconds(1.2)},
                                    {.position = 3, .driver = "CCC", .gap = RaceGap::seconds(3.4)}}};
    // Three cars fit on the line itself, which leaves nothing for the detail rows.
    const ItemText text = RaceFormatter::text(race(EventStatus::live(), score, "Race"), score, context());
    EXPECT_EQ(text.line, (TextLine{S("F1 "), P("MON"), S(" L12/78 \u00B7 P1 "), P("AAA"), S(" \u00B7 P2 "),
                                   P("BBB"), S(" +1.2 \u00B7 P3 "), P("CCC"), S(" +3.4")}));
    EXPECT_EQ(text.label, "F1 MON");
    EXPECT_EQ(text.value, "L12 \u00B7 AAA");
    EXPECT_TRUE(text.details.empty());
}

TEST_P(RaceText, FollowedDriverFurtherBack) {
    const RaceScore score = order(6);
    // The followed P5 joins the line after the top three, and P4 is skipped there. The detail rows
    // do not change for it: they start at P4, two cars to a row, so EEE shows up in both places.
    const ItemText text = RaceFormatter::text(race(EventStatus::live(), score), score, context({"EEE"}));
    EXPECT_EQ(text.line,
              (TextLine{S("F1 "), P("MON"), S(" L12/78 \u00B7 P1 "), P("AAA"), S(" \u00B7 P2 "), P("BBB"),
                        S(" +1.2 \u00B7 P3 "), P("CCC"), S(" +2.4 \u00B7 P5 "), P("EEE"), S(" +4.8")}));
    EXPECT_EQ(text.details,
              (std::vector<TextLine>{{S("P4 "), P("DDD"), S(" +3.6 \u00B7 P5 "), P("EEE"), S(" +4.8")},
                                     {S("P6 "), P("FFF"), S(" +6.0")}}));

    // The driver code is upper-cased before it is looked up.
    RaceScore lower = order(5);
    // The followed set holds "EEE" while the score says "eee". The match succeeds, but the code is
    // printed as the score spells it.
    lower.order[4].driver = "eee";
    const ItemText lowerText = RaceFormatter::text(race(EventStatus::live(), lower), lower, context({"EEE"}));
    EXPECT_EQ(lowerText.line.back(), S(" +4.8"));
    EXPECT_EQ(lowerText.line[lowerText.line.size() - 2], P("eee"));
}

TEST_P(RaceText, DetailRows) {
    struct Row {
        size_t cars;
        size_t rows;
    };
    // Details cover the cars behind the top three, two to a row and at most two rows. Six cars
    // leave three, which need two rows; nine leave six, which would need three rows but are cut to
    // two.
    for (const Row row : {Row{9, 2}, Row{7, 2}, Row{6, 2}, Row{5, 1}, Row{4, 1}, Row{3, 0}, Row{0, 0}}) {
        SCOPED_TRACE(row.cars);
        const RaceScore score = order(row.cars);
        const ItemText text = RaceFormatter::text(race(EventStatus::live(), score), score, context());
        EXPECT_EQ(text.details.size(), row.rows);
        if (row.cars == 9) {
            // The second row ends at P7, so P8 and P9 are dropped.
            EXPECT_EQ(text.details[1],
                      (TextLine{S("P6 "), P("FFF"), S(" +6.0 \u00B7 P7 "), P("GGG"), S(" +7.2")}));
        }
    }
}

TEST_P(RaceText, OverAndOtherStages) {
    const RaceScore score = order(3);
    struct Row {
        const char* name;
        EventStatus status;
        std::optional<std::string> stage;
        std::optional<std::string> headline;
        const char* head; // the line up to the first position
        const char* value;
    };
    // The stage "Race" and a missing stage add no word to the head, while "Sprint" and
    // "Qualifying" are named. A finished qualifying gets no "Final". A headline replaces the
    // winner in the value, and an abandoned race reads like a finished one here, with its reason
    // in neither the head nor the value.
    const Row rows[] = {
        {"finished race", EventStatus::finished(), "Race", std::nullopt, "F1 MON Final", "AAA wins"},
        {"finished, no stage", EventStatus::finished(), std::nullopt, std::nullopt, "F1 MON Final",
         "AAA wins"},
        {"finished sprint", EventStatus::finished(), "Sprint", std::nullopt, "F1 MON Sprint Final",
         "AAA wins"},
        {"finished qualifying", EventStatus::finished(), "Qualifying", std::nullopt, "F1 MON Qualifying",
         "AAA wins"},
        {"headline", EventStatus::finished(), "Race", "AAA takes it", "F1 MON Final", "AAA takes it"},
        {"abandoned race", EventStatus::abandoned("Rain"), "Race", std::nullopt, "F1 MON Final", "AAA wins"},
        {"live qualifying", EventStatus::live(), "Qualifying", std::nullopt, "F1 MON Qualifying L12/78",
         "L12 \u00B7 AAA"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        SportEvent event = race(row.status, score, row.stage);
        event.headline = row.headline;
        const ItemText text = RaceFormatter::text(event, score, context());
        std::string head;
        for (const auto& segment : text.line) {
            if (segment.text.find("P1") != std::string::npos) {
                head += segment.text.substr(0, segment.text.find(" \u00B7 P1"));
                break;
            }
            head += segment.text;
        }
        EXPECT_EQ(head, row.head);
        EXPECT_EQ(text.value, row.value);
    }

    // Without any cars there is no leader to name. A finished event then falls back to "Final", a
    // live one to its lap alone, and with no lap either the value is empty.
    const RaceScore empty{.lap = 3};
    EXPECT_EQ(RaceFormatter::text(race(EventStatus::finished(), empty), empty, context()).value, "Final");
    EXPECT_EQ(RaceFormatter::text(race(EventStatus::live(), empty), empty, context()).value, "L3");
    const RaceScore nothing{};
    EXPECT_EQ(RaceFormatter::text(race(EventStatus::live(), nothing), nothing, context()).value, "");
}

TEST_P(RaceText, BreakHeadlineAndGaps) {
    RaceScore score = order(3);
    // A lapped car shows whole laps as "+1L" in place of seconds. The 1.25 below is exact in
    // binary, so it is a true tie and rounds to the even digit, "+1.2".
    score.order[1].gap = RaceGap::laps(1);
    score.order[2].gap = RaceGap::seconds(1.25);
    SportEvent event = race(EventStatus::break_("Red flag"), score);
    // With no code, the full competition name takes its place in both the line and the label.
    event.competitionCode.reset();
    const ItemText red = RaceFormatter::text(event, score, context());
    EXPECT_EQ(red.line,
              (TextLine{S("F1 "), P("Monaco Grand Prix"), S(" L12/78 \u00B7 P1 "), P("AAA"), S(" \u00B7 P2 "),
                        P("BBB"), S(" +1L \u00B7 P3 "), P("CCC"), S(" +1.2 \u00B7 Red flag")}));
    EXPECT_EQ(red.label, "F1 Monaco Grand Prix");

    event.status = EventStatus::live();
    event.headline = "Safety car";
    // The event keeps the score it was built with, so these edits reach the separate argument
    // alone and the expected line shows that the text follows the argument. An unknown gap prints
    // nothing after the driver. Clearing the lap removes the whole "L12/78" part although the
    // total is still set.
    score.order[2].gap = RaceGap::unknown();
    score.lap.reset();
    const ItemText live = RaceFormatter::text(event, score, context());
    EXPECT_EQ(live.line,
              (TextLine{S("F1 "), P("Monaco Grand Prix"), S(" \u00B7 P1 "), P("AAA"), S(" \u00B7 P2 "),
                        P("BBB"), S(" +1L \u00B7 P3 "), P("CCC"), S(" \u00B7 Safety car")}));
    EXPECT_EQ(RaceFormatter::lapText(5, std::nullopt), "L5");
    EXPECT_EQ(RaceFormatter::lapText(5, 57), "L5/57");
}

TEST_P(RaceText, AnyGapPrintsWithoutConversion) {
    struct Row {
        double seconds;
        const char* text;
    };
    // Gaps stay in seconds however large they are: 59.96 rounds up to "+60.0" and does not turn
    // into a minute. Infinity and NaN must also come out as text.
    const Row rows[] = {
        {0.05, " +0.1"},
        {59.96, " +60.0"},
        {std::numeric_limits<double>::infinity(), " +inf"},
        {std::nan(""), " +nan"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.seconds);
        const RaceScore score{
            .order = {{.position = 1, .driver = "AAA", .gap = RaceGap::seconds(row.seconds)}}};
        const ItemText text = RaceFormatter::text(race(EventStatus::live(), score), score, context());
        EXPECT_EQ(text.line.back(), S(row.text));
    }
    // 1e300 has 301 digits before the point. With " +" in front and ".0" behind, the segment is
    // 305 characters long, so a short fixed-size buffer would cut it off.
    const RaceScore huge{.order = {{.position = 1, .driver = "AAA", .gap = RaceGap::seconds(1e300)}}};
    const ItemText text = RaceFormatter::text(race(EventStatus::live(), huge), huge, context());
    EXPECT_EQ(text.line.back().text.size(), 2u + 301u + 2u);
}

} // namespace
} // namespace corvane
