/*
 * Checks the text of a standings table: its title, the leading rows, followed rows further down
 * and the next event with a countdown. The value repeats the leader's code and points. A German
 * context and two process locales surround the cases, while points keep a decimal point. The
 * formatting of points is also tested alone, at the edges of what an integer can hold.
 */
#include "sports/format/StandingsFormatter.h"

#include "tests/sports/format/TextFixtures.h"

#include <cmath>
#include <limits>

namespace corvane {
namespace {

using testing::P;
using testing::S;

class StandingsText : public testing::ProcessLocaleTest {
protected:
    const Instant now{700000000};
    FormatContext context(std::set<std::string> emphasis = {}) const {
        return FormatContext(now, Locale("de_DE"), TimeZone::utc(), std::move(emphasis));
    }
};
CORVANE_TEXT_TEST_LOCALES(StandingsText);

// Builds a table without a next event, so the line ends with the last row unless a case sets one.
Standings table(std::vector<Standings::Row> rows) {
    return Standings{.id = "pl",
                     .sport = Sport::football,
                     .title = "Premier League",
                     .rows = std::move(rows),
                     .updatedAt = Instant(700000000),
                     .source = "apify"};
}

TEST_P(StandingsText, TopThreeFollowedRowsAndNext) {
    // The fifth code is lower case while the followed set says "TOT". It is matched regardless of
    // case and printed as given, and the fourth row is passed over because nobody follows it.
    Standings standings = table({{.position = 1, .code = "ARS", .name = "Arsenal", .points = 45},
                                 {.position = 2, .code = "LIV", .name = "Liverpool", .points = 44.5},
                                 {.position = 3, .code = "MCI", .name = "Manchester City", .points = 40},
                                 {.position = 4, .code = "AVL", .name = "Aston Villa", .points = 39},
                                 {.position = 5, .code = "tot", .name = "Tottenham", .points = 36}});
    // The extra minute keeps the distance above three full days, and the countdown rounds days
    // down to "in 3d".
    standings.next =
        Standings::NextEvent{.code = "NLD", .name = "North London derby", .start = now + 3 * 86400 + 60};
    const ItemText text = StandingsFormatter::text(standings, context({"TOT"}));
    EXPECT_EQ(text.line, (TextLine{P("Premier League"), S(" \u00B7 1 "), P("ARS 45"), S(" \u00B7 2 "),
                                   P("LIV 44.5"), S(" \u00B7 3 "), P("MCI 40"), S(" \u00B7 5 "), P("tot 36"),
                                   S(" \u00B7 Next: "), P("NLD"), S(" in 3d")}));
    EXPECT_EQ(text.label, "Premier League");
    EXPECT_EQ(text.value, "ARS 45");
    EXPECT_TRUE(text.details.empty());

    // A start in the past turns the countdown into "now" and keeps the next event on the line.
    standings.next->start = now - 10;
    EXPECT_EQ(StandingsFormatter::text(standings, context()).line.back(), S(" now"));
}

TEST_P(StandingsText, ShortTables) {
    const ItemText one = StandingsFormatter::text(
        table({{.position = 1, .code = "VER", .name = "Verstappen", .points = 0.5}}), context());
    EXPECT_EQ(one.line, (TextLine{P("Premier League"), S(" \u00B7 1 "), P("VER 0.5")}));
    EXPECT_EQ(one.value, "VER 0.5");

    // An empty table still gives its title, but has no leader and so an empty value.
    const ItemText empty = StandingsFormatter::text(table({}), context());
    EXPECT_EQ(empty.line, (TextLine{P("Premier League")}));
    EXPECT_EQ(empty.value, "");
}

TEST_P(StandingsText, PointsText) {
    struct Row {
        double points;
        const char* text;
    };
    // Whole numbers print without decimals and others with one, so 0.04 becomes "0.0" while 0
    // stays "0", and negative zero loses its sign. 9.2233720368547758e18 is 2^63, one more than
    // int64_t can hold, so a plain cast to that type would overflow for it, for 1e20 and for the
    // values that are not finite.
    const Row rows[] = {
        {45.0, "45"},
        {45.5, "45.5"},
        {0.5, "0.5"},
        {0, "0"},
        {-0.0, "0"},
        {-3, "-3"},
        {12.25, "12.2"}, // rounded as "%.1f" rounds
        {0.04, "0.0"},
        {1e15, "1000000000000000"},
        {9.2233720368547758e18, "9223372036854775808"},
        {-9.2233720368547758e18, "-9223372036854775808"},
        {1e20, "100000000000000000000"},
        {std::numeric_limits<double>::infinity(), "inf"},
        {-std::numeric_limits<double>::infinity(), "-inf"},
        {std::nan(""), "nan"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(StandingsFormatter::pointsText(row.points), row.text);
    }
}

} // namespace
} // namespace corvane
