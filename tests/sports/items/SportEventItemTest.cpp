/*
 * Checks the item that presents a sport event to the rest of the engine: its activity, tags, link,
 * text, changes and equality. Each case builds an event with the helpers, wraps it in an item and
 * compares the answers with the event, with fixed strings or with what the matching formatter
 * returns. The status is asked first for the text, and then the kind of score picks the formatter.
 * Changes between two items come from their scores, while equality covers the whole event and the
 * type of item.
 */
#include "sports/items/SportEventItem.h"

#include "engine/items/WebLink.h"
#include "sports/format/CricketFormatter.h"
#include "sports/format/FootballFormatter.h"
#include "sports/format/RaceFormatter.h"
#include "sports/format/SportFormatter.h"
#include "sports/format/TennisFormatter.h"
#include "sports/items/SportsIdentifiers.h"
#include "sports/items/StandingsItem.h"

#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>
#include <vector>

namespace corvane {
namespace {

// The shared update time also serves as the end of events that give none, so the cases can tell
// that fallback from a real end time.
const Instant updated{700000000};

// Sides are pairs of name and code, and the code doubles as the participant's id. No competition
// code, headline or link is set, so a case that needs one adds it.
SportEvent match(Sport sport, std::vector<std::pair<std::string, std::string>> sides, EventStatus status,
                 Score score = Score::none()) {
    SportEvent event{
        .id = "match-1",
        .sport = sport,
        .competition = "Premier League",
        .status = std::move(status),
        .score = std::move(score),
        .updatedAt = updated,
        .source = "apify",
    };
    for (auto& [name, code] : sides)
        event.participants.push_back(Participant{.id = code, .name = name, .code = code});
    return event;
}

SportEvent arsenalChelsea(EventStatus status = EventStatus::live(), Score score = Score::none()) {
    return match(Sport::football, {{"Arsenal", "ARS"}, {"Chelsea", "CHE"}}, std::move(status),
                 std::move(score));
}

// Has no participants, so tags and search text must come from the competition and the score.
SportEvent grandPrix(std::optional<std::string> stage, EventStatus status) {
    SportEvent event = match(Sport::f1, {}, std::move(status));
    event.competition = "Monaco Grand Prix";
    event.stage = std::move(stage);
    return event;
}

TEST(SportEventItem, ActivityAndSourceStateFollowTheStatus) {
    // The start lies an hour after the update time and the end 1000 seconds before it. Neither can
    // be mistaken for the fallback.
    const Instant start{700003600};
    const Instant end{699999000};
    struct Row {
        const char* name;
        EventStatus status;
        Activity activity;
        SourceState state;
    };
    // A finished event without an end time, and an abandoned one with or without a reason, ends at
    // the update time. Abandoned events share the finished state, and the reason is not carried
    // into the activity.
    const Row rows[] = {
        {"scheduled", EventStatus::scheduled(start), Activity::scheduled(start), sourceState::sportScheduled},
        {"live", EventStatus::live(), Activity::live(), sourceState::sportLive},
        {"break", EventStatus::break_("Tea"), Activity::interrupted("Tea"), sourceState::sportBreak},
        {"finished at a time", EventStatus::finished(end), Activity::finished(end),
         sourceState::sportFinished},
        {"finished without a time", EventStatus::finished(), Activity::finished(updated),
         sourceState::sportFinished},
        {"abandoned", EventStatus::abandoned("Rain"), Activity::finished(updated),
         sourceState::sportFinished},
        {"abandoned without a reason", EventStatus::abandoned(), Activity::finished(updated),
         sourceState::sportFinished},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const SportEventItem item(arsenalChelsea(row.status));
        EXPECT_EQ(item.activity(), row.activity);
        EXPECT_EQ(item.sourceState(), row.state);
    }
    // The rows above compare constants with constants and would not notice a changed spelling.
    // These lines fix the strings themselves.
    EXPECT_EQ(sourceState::sportLive.rawValue, "sport.live");
    EXPECT_EQ(sourceState::sportBreak.rawValue, "sport.break");
    EXPECT_EQ(sourceState::sportScheduled.rawValue, "sport.scheduled");
    EXPECT_EQ(sourceState::sportFinished.rawValue, "sport.finished");
    EXPECT_EQ(sourceState::sportStandings.rawValue, "sport.standings");
}

TEST(SportEventItem, PlainAnswersComeFromTheEvent) {
    SportEvent event = arsenalChelsea();
    event.isStale = true;
    // The factory returns the general item type, so the answers below go through the virtual
    // interface.
    const LiveItemPtr item = SportEventItem::make(event);
    EXPECT_EQ(item->id(), "match-1");
    EXPECT_EQ(item->source(), SourceID("apify"));
    EXPECT_EQ(item->category(), ItemCategory("sports"));
    // Ties the shared constant to the literal in the line above.
    EXPECT_EQ(item->category(), itemCategory::sports);
    EXPECT_EQ(item->priority(), 0);
    EXPECT_TRUE(item->showsStatusDot());
    EXPECT_EQ(item->updatedAt(), updated);
    EXPECT_TRUE(item->isKnownStale());
    EXPECT_FALSE(SportEventItem(arsenalChelsea()).isKnownStale());
    // Casting to a reference throws if the item is of another type, so the test fails there and
    // does not read a wrong object.
    EXPECT_EQ(dynamic_cast<const SportEventItem&>(*item).event(), event);
}

TEST(SportEventItem, TagsNameSidesDriversAndTheCompetition) {
    SportEvent football = arsenalChelsea();
    // Lower-case codes are used on purpose: tags are expected in upper case. The competition adds
    // two tags, one for its name and one for its code.
    football.participants[1].code = "che";
    football.competitionCode = "epl";
    EXPECT_EQ(SportEventItem(football).tags(),
              (std::set<std::string>{"ARS", "CHE", "PREMIER LEAGUE", "EPL"}));

    SportEvent race = grandPrix("Race", EventStatus::live());
    // The same driver appears as a participant and in the race order. Both become "VER" and the
    // set keeps one. With no competition code there is only the name's tag.
    race.participants.push_back(Participant{.id = "ver", .name = "Max Verstappen", .code = "ver"});
    race.score = RaceScore{.order = {{.position = 1, .driver = "ver"},
                                     {.position = 2, .driver = "nor"},
                                     {.position = 3, .driver = "Lec"}}};
    EXPECT_EQ(SportEventItem(race).tags(), (std::set<std::string>{"VER", "NOR", "LEC", "MONACO GRAND PRIX"}));

    // Upper-casing is Unicode's, the same in every locale.
    SportEvent cup = match(Sport::football, {{"Köln", "köln"}}, EventStatus::live());
    // The sharp s has no single capital in the standard mapping and becomes "SS", so the tag is
    // longer in letters than the name. Converting one byte at a time would miss this and the
    // umlaut.
    cup.competition = "Straßen Cup";
    EXPECT_EQ(SportEventItem(cup).tags(), (std::set<std::string>{"KÖLN", "STRASSEN CUP"}));
    EXPECT_EQ(cup.tags(), SportEventItem(cup).tags());
}

TEST(SportEventItem, SearchQueries) {
    // Variants with three, one and no participants show that two names are needed for "A vs B". A
    // third is ignored, and with fewer the competition name is searched for.
    SportEvent three = arsenalChelsea();
    three.participants.push_back(Participant{.id = "x", .name = "Extra", .code = "EXT"});
    SportEvent one = arsenalChelsea();
    one.participants.pop_back();
    SportEvent none = arsenalChelsea();
    none.participants.clear();
    SportEvent tennis =
        match(Sport::tennis, {{"Jannik Sinner", "SIN"}, {"Carlos Alcaraz", "ALC"}}, EventStatus::finished());
    struct Row {
        const char* name;
        SportEvent event;
        const char* query;
    };
    // A match asks for its score whatever its status. A race asks for "results" once finished or
    // abandoned and for "live" otherwise, even before the start. Its stage is added unless it is
    // exactly "Race"; the comparison respects case, so "race" is added.
    const Row rows[] = {
        {"two sides", arsenalChelsea(), "Arsenal vs Chelsea score"},
        {"a third side is not used", three, "Arsenal vs Chelsea score"},
        {"one side", one, "Premier League score"},
        {"no sides", none, "Premier League score"},
        {"tennis once over", tennis, "Jannik Sinner vs Carlos Alcaraz score"},
        {"race finished", grandPrix("Race", EventStatus::finished()), "Monaco Grand Prix results"},
        {"race live", grandPrix("Race", EventStatus::live()), "Monaco Grand Prix live"},
        {"race in a break", grandPrix("Race", EventStatus::break_("Red flag")), "Monaco Grand Prix live"},
        {"race scheduled", grandPrix("Race", EventStatus::scheduled(updated)), "Monaco Grand Prix live"},
        {"sprint live", grandPrix("Sprint", EventStatus::live()), "Monaco Grand Prix Sprint live"},
        {"stage race in lower case is a stage", grandPrix("race", EventStatus::live()),
         "Monaco Grand Prix race live"},
        {"no stage", grandPrix(std::nullopt, EventStatus::live()), "Monaco Grand Prix live"},
        {"abandoned", grandPrix("Race", EventStatus::abandoned()), "Monaco Grand Prix results"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Checks the words on the event and then the link on the item. These events have no page
        // of their own, so the link falls back to the search.
        EXPECT_EQ(row.event.searchQuery(), row.query);
        EXPECT_EQ(SportEventItem(row.event).link(), WebLink::search(row.query));
    }
    // Fixes the complete address once, with spaces written as %20, since the rows build their
    // expected link with the same function.
    EXPECT_EQ(SportEventItem(arsenalChelsea()).link()->string(),
              "https://www.google.com/search?q=Arsenal%20vs%20Chelsea%20score");
}

TEST(SportEventItem, OnlyAWebPageOfTheEventIsLinked) {
    struct Row {
        const char* url;
        bool linked;
    };
    const Row rows[] = {
        {"https://www.espncricinfo.com/match/1", true},
        {"http://example.com/live?id=4", true},
        {"javascript:alert(1)", false},
        {"file:///etc/passwd", false},
        {"ftp://example.com/match", false},
        {"https:///no-host", false},
        {"mailto:scores@example.com", false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.url);
        SportEvent event = arsenalChelsea();
        event.matchURL = Url::parse(row.url);
        // The address has to parse first; otherwise a row expecting the search link would pass
        // without the item having judged the address.
        ASSERT_TRUE(event.matchURL);
        const std::optional<Url> link = SportEventItem(event).link();
        ASSERT_TRUE(link);
        // A page that is turned down still leaves a link, namely the search for the two sides.
        EXPECT_EQ(link->string(),
                  row.linked ? row.url : "https://www.google.com/search?q=Arsenal%20vs%20Chelsea%20score");
    }
}

TEST(SportEventItem, TextByStatusThenScore) {
    const FormatContext context(updated, Locale::posix(), TimeZone::utc());
    const CricketScore cricket{.innings = {{.team = "IND", .runs = 245, .wickets = 6, .balls = 255}}};
    const TennisScore tennis{.sets = {{6, 4}, {2, 1}}, .server = 0, .points = {{1, 2}}};
    const RaceScore race{.lap = 12, .totalLaps = 78, .order = {{.position = 1, .driver = "VER"}}};
    const FootballScore football{.home = 2, .away = 1, .minute = "67'"};
    const Instant start = updated + 3600;

    // A scheduled event that already has a score: the status must win, and the text is that of an
    // upcoming event.
    const SportEvent comingWithScore = arsenalChelsea(EventStatus::scheduled(start), cricket);
    EXPECT_EQ(SportEventItem(comingWithScore).text(context),
              SportFormatter::upcoming(comingWithScore, start, context));

    struct Row {
        const char* name;
        SportEvent event;
        ItemText expected;
    };
    // These are football events that carry cricket and tennis scores. The expected formatter
    // follows the kind of score and not the sport of the event, which a table of matching pairs
    // could not show.
    const SportEvent cricketEvent = arsenalChelsea(EventStatus::live(), cricket);
    const SportEvent tennisEvent = arsenalChelsea(EventStatus::break_("Rain"), tennis);
    const SportEvent raceEvent = grandPrix("Race", EventStatus::live());
    SportEvent raceWithScore = raceEvent;
    // The race score is added to a copy, because the helper for races takes none.
    raceWithScore.score = race;
    const SportEvent footballEvent = arsenalChelsea(EventStatus::finished(), football);
    const SportEvent scoreless = arsenalChelsea(EventStatus::abandoned("Fog"));
    // Each expected text is computed by calling the formatter directly, so this table checks the
    // choice of formatter and leaves the wording to the formatter tests.
    const Row rows[] = {
        {"cricket", cricketEvent, CricketFormatter::text(cricketEvent, cricket)},
        {"tennis", tennisEvent, TennisFormatter::text(tennisEvent, tennis)},
        {"race", raceWithScore, RaceFormatter::text(raceWithScore, race, context)},
        {"football", footballEvent, FootballFormatter::text(footballEvent, football)},
        {"no score", scoreless, SportFormatter::scoreless(scoreless)},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(SportEventItem(row.event).text(context), row.expected);
    }
    // Spot-check that the dispatch reached real texts.
    EXPECT_EQ(SportEventItem(footballEvent).text(context).label, "ARS v CHE");
    // Without a score the reason for abandoning becomes the value.
    EXPECT_EQ(SportEventItem(scoreless).text(context).value, "Fog");
}

TEST(SportEventItem, ChangesComeFromTheRuleOfBothScores) {
    const CricketScore batting{.innings = {{.team = "ARS", .runs = 100, .wickets = 2}}};
    // The two scores differ in one wicket, so exactly one change is expected, with 100 runs and 3
    // wickets in its summary.
    CricketScore wicket = batting;
    wicket.innings.back().wickets = 3;

    const SportEventItem earlier(arsenalChelsea(EventStatus::live(), batting));
    const SportEventItem later(arsenalChelsea(EventStatus::live(), wicket));
    const std::vector<ItemChange> expected{ItemChange{.itemID = "match-1",
                                                      .kind = changeKind::wicket,
                                                      .isMajor = true,
                                                      .title = "WICKET",
                                                      .summary = "ARS 100/3"}};
    // The newer item is asked and receives the older one, so the order of the two matters. The
    // second call goes through the entry that accepts any item and must give the same answer.
    EXPECT_EQ(later.changes(earlier), expected);
    EXPECT_EQ(later.changesSinceAny(earlier), expected);
    // The status takes no part: a wicket seen as the match ends still counts.
    EXPECT_EQ(SportEventItem(arsenalChelsea(EventStatus::finished(), wicket)).changes(earlier), expected);

    // Goals through the football rule, with the event's codes.
    const SportEventItem nil(arsenalChelsea(EventStatus::live(), FootballScore{0, 0}));
    // The away count rises from 0 to 1, so the goal is credited to the second participant's code,
    // CHE. Unlike the wicket above, it is not marked as major.
    const SportEventItem goal(arsenalChelsea(EventStatus::live(), FootballScore{0, 1}));
    EXPECT_EQ(goal.changes(nil), (std::vector<ItemChange>{ItemChange{.itemID = "match-1",
                                                                     .kind = changeKind::goal,
                                                                     .isMajor = false,
                                                                     .title = "GOAL",
                                                                     .summary = "CHE 0-1"}}));

    struct Row {
        const char* name;
        Score older;
        Score newer;
    };
    // A rule needs two scores of the same kind. When a score appears, disappears or changes kind
    // there is nothing to compare, and the result is empty even where the newer score has wickets.
    const Row rows[] = {
        {"none to cricket", Score::none(), wicket},
        {"cricket to none", batting, Score::none()},
        {"football to cricket", FootballScore{0, 0}, wicket},
        {"none to none", Score::none(), Score::none()},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const SportEventItem before(arsenalChelsea(EventStatus::live(), row.older));
        const SportEventItem after(arsenalChelsea(EventStatus::live(), row.newer));
        EXPECT_TRUE(after.changes(before).empty());
    }
}

TEST(SportEventItem, ComparesOnlyWithEventsByValue) {
    const SportEventItem item(arsenalChelsea());
    // Two items built separately from equal events are equal, so the comparison looks at the
    // contents and not at the object.
    EXPECT_TRUE(item.isEqual(SportEventItem(arsenalChelsea())));
    SportEvent later = arsenalChelsea();
    // One second of difference in the update time is enough to make them unequal, although every
    // score and name is the same. The stale flag counts in the same way.
    later.updatedAt = updated + 1;
    EXPECT_FALSE(item.isEqual(SportEventItem(later)));
    SportEvent stale = arsenalChelsea();
    stale.isStale = true;
    EXPECT_FALSE(item.isEqual(SportEventItem(stale)));

    // A table with the event's id is another kind of item.
    const StandingsItem table(
        Standings{.id = "match-1", .title = "Premier League", .updatedAt = updated, .source = "apify"});
    // Equality is checked in both directions, since each class has to recognise the other as a
    // different type despite the shared id.
    EXPECT_FALSE(item.isEqual(table));
    EXPECT_FALSE(table.isEqual(item));
    // Asking for changes against another kind of item gives an empty list and not an error, again
    // from both sides.
    EXPECT_TRUE(item.changesSinceAny(table).empty());
    EXPECT_TRUE(table.changesSinceAny(item).empty());
}

} // namespace
} // namespace corvane
