/*
 * Checks the text that FootballFormatter makes for a match: the score line, the label and the
 * short value. A table pairs each status with the ending it should give, and a last case tries
 * unusual scores with a single team. The details stay empty for each status in the table.
 */
#include "sports/format/FootballFormatter.h"

#include "tests/sports/format/TextFixtures.h"

namespace corvane {
namespace {

using testing::makeEvent;
using testing::P;
using testing::S;

class FootballText : public testing::ProcessLocaleTest {};
CORVANE_TEXT_TEST_LOCALES(FootballText);

TEST_P(FootballText, ByStatus) {
    const FootballScore withMinute{.home = 2, .away = 1, .minute = "67'"};
    const FootballScore noMinute{.home = 2, .away = 1};
    struct Row {
        const char* name;
        EventStatus status;
        FootballScore score;
        TextLine line;
        const char* value;
    };
    // The minute appears only while the match is live. The half-time and full-time rows carry 67'
    // too, but show HT and FT instead. A scheduled match gets the bare score with no ending, and
    // an abandoned one shows its reason if it has one.
    const Row rows[] = {
        {"live", EventStatus::live(), withMinute, {P("ARS 2-1 CHE"), S(" \u00B7 67'")}, "2-1 \u00B7 67'"},
        {"live without a minute",
         EventStatus::live(),
         noMinute,
         {P("ARS 2-1 CHE"), S(" \u00B7 Live")},
         "2-1 \u00B7 Live"},
        {"half-time",
         EventStatus::break_("HT"),
         withMinute,
         {P("ARS 2-1 CHE"), S(" \u00B7 HT")},
         "2-1 \u00B7 HT"},
        {"full time",
         EventStatus::finished(),
         withMinute,
         {P("ARS 2-1 CHE"), S(" \u00B7 FT")},
         "2-1 \u00B7 FT"},
        {"abandoned",
         EventStatus::abandoned(),
         noMinute,
         {P("ARS 2-1 CHE"), S(" \u00B7 Abandoned")},
         "2-1 \u00B7 Abandoned"},
        {"abandoned with reason",
         EventStatus::abandoned("Fog"),
         noMinute,
         {P("ARS 2-1 CHE"), S(" \u00B7 Fog")},
         "2-1 \u00B7 Fog"},
        {"scheduled", EventStatus::scheduled(Instant(0)), noMinute, {P("ARS 2-1 CHE")}, "2-1"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const ItemText text =
            FootballFormatter::text(makeEvent(Sport::football, {"ARS", "CHE"}, row.status), row.score);
        EXPECT_EQ(text.line, row.line);
        EXPECT_EQ(text.label, "ARS v CHE");
        EXPECT_EQ(text.value, row.value);
        EXPECT_TRUE(text.details.empty());
    }

    // The numbers are written as they are: 10000 has no thousands separator, and -1 keeps its sign
    // after the dash, which gives "10000--1". The missing away team leaves a trailing space.
    const FootballScore big{.home = 10000, .away = -1};
    const ItemText lone =
        FootballFormatter::text(makeEvent(Sport::football, {"ARS"}, EventStatus::finished()), big);
    EXPECT_EQ(lone.line, (TextLine{P("ARS 10000--1 "), S(" \u00B7 FT")}));
    EXPECT_EQ(lone.label, "ARS v ");
}

} // namespace
} // namespace corvane
