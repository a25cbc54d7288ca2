/*
 * Tests the item that wraps one league table for display. A helper builds each table with the same
 * id, sport, source and time, so a test varies just the title and the rows. The cases follow a
 * table through the item: the metadata it reports, the text it formats, the tags and link it
 * derives, and the changes it finds against an earlier table.
 */
#include "sports/items/StandingsItem.h"

#include "sports/format/StandingsFormatter.h"
#include "sports/items/SportsIdentifiers.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace corvane {
namespace {

const Instant updated{700000000};

// Title and rows are taken by value and moved in, so callers can pass literals. Staleness is left
// unset; a test that needs it sets it on the returned table.
Standings table(std::string title, std::vector<Standings::Row> rows) {
    return Standings{.id = "table-1",
                     .sport = Sport::football,
                     .title = std::move(title),
                     .rows = std::move(rows),
                     .updatedAt = updated,
                     .source = "apify"};
}

TEST(StandingsItem, AnswersAsReferenceData) {
    Standings standings = table("Premier League", {{1, "ARS", "Arsenal", 45}, {2, "liv", "Liverpool", 44}});
    standings.isStale = true;
    const LiveItemPtr item = StandingsItem::make(standings);
    EXPECT_EQ(item->id(), "table-1");
    EXPECT_EQ(item->source(), SourceID("apify"));
    EXPECT_EQ(item->category(), itemCategory::sports);
    EXPECT_EQ(item->activity(), Activity::reference());
    EXPECT_EQ(item->sourceState(), SourceState("sport.standings"));
    EXPECT_EQ(item->priority(), 0);
    EXPECT_TRUE(item->showsStatusDot());
    EXPECT_EQ(item->updatedAt(), updated);
    EXPECT_TRUE(item->isKnownStale());
    // The reference cast throws std::bad_cast if make built another type. The held table equals
    // the input in full, so the lower-case liv is kept as given.
    EXPECT_EQ(dynamic_cast<const StandingsItem&>(*item).standings(), standings);

    const FormatContext context(updated, Locale::posix(), TimeZone::utc());
    EXPECT_EQ(item->text(context), StandingsFormatter::text(standings, context));
    EXPECT_EQ(item->text(context).label, "Premier League");
}

TEST(StandingsItem, TagsAndLinkComeFromTheTitle) {
    const StandingsItem item(table("Drivers' championship",
                                   {{1, "ver", "Max Verstappen", 400.5}, {2, "NOR", "Lando Norris", 380}}));
    // Tags are the title and the row codes, all upper-cased: ver becomes VER.
    EXPECT_EQ(item.tags(), (std::set<std::string>{"DRIVERS' CHAMPIONSHIP", "VER", "NOR"}));
    ASSERT_TRUE(item.link());
    // The link keeps the title's own case, appends " standings" and percent-encodes the result,
    // the apostrophe as %27 and spaces as %20.
    EXPECT_EQ(item.link()->string(), "https://www.google.com/search?q=Drivers%27%20championship%20standings");
    // An empty title still yields one tag, the empty string, not an empty set.
    EXPECT_EQ(StandingsItem(table("", {})).tags(), std::set<std::string>{""});
}

TEST(StandingsItem, ChangesAreTheClimbsSinceTheEarlierTable) {
    const StandingsItem earlier(
        table("Premier League", {{1, "ARS", "Arsenal", 45}, {2, "LIV", "Liverpool", 44}}));
    const StandingsItem later(
        table("Premier League", {{1, "LIV", "Liverpool", 47}, {2, "ARS", "Arsenal", 45}}));
    const std::vector<ItemChange> expected{ItemChange{.itemID = "table-1",
                                                      .kind = changeKind::standingsMove,
                                                      .isMajor = false,
                                                      .title = "STANDINGS",
                                                      .summary = "LIV moves to P1"}};
    // LIV goes from 2 to 1 and is reported; ARS drops from 1 to 2 and gets no entry.
    EXPECT_EQ(later.changesSinceAny(earlier), expected);
    // The argument is the older table: the other way round ARS is the climber.
    EXPECT_EQ(earlier.changesSinceAny(later),
              (std::vector<ItemChange>{ItemChange{.itemID = "table-1",
                                                  .kind = changeKind::standingsMove,
                                                  .isMajor = false,
                                                  .title = "STANDINGS",
                                                  .summary = "ARS moves to P1"}}));
    EXPECT_TRUE(later.isEqual(StandingsItem(later.standings())));
    EXPECT_FALSE(later.isEqual(earlier));
}

} // namespace
} // namespace corvane
