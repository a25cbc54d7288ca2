/*
 * Drives the tab that edits the list of followed sports, teams and players, together with the
 * captions and quick picks it shows. The tab works on the settings and the search owned by the
 * fixture's model, so a test acts through the tab and then reads the stored ids, or sets a query
 * and asks the tab what to show. The rule behind many of the cases is that a sport is followed
 * either as a whole or through its own entries, and that the list never runs empty. Timers are
 * advanced by hand, while the F1 grid load has to be waited for.
 */
#include "app/settings/FollowingTab.h"

#include "app/following/FollowList.h"
#include "app/following/FollowSearch.h"
#include "app/settings/FollowRow.h"
#include "app/settings/QuickPicks.h"
#include "tests/support/settings/SettingsModelFixture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace corvane {
namespace {

using Kind = Follow::Kind;
using Strings = std::vector<std::string>;
using AddContent = FollowingTab::AddContent;

const EntityResult india("cricket.ind-men", Sport::cricket, Kind::team, "India (men)", std::nullopt, {"IND"});
const EntityResult sinner("tennis.sinner", Sport::tennis, Kind::player, "Jannik Sinner", std::nullopt,
                          {"SIN"});
const EntityResult arsenal("football.arsenal", Sport::football, Kind::team, "Arsenal", std::string("England"),
                           {"ARS"});

Strings ids(const std::vector<Follow>& follows) {
    Strings out;
    for (const Follow& follow : follows)
        out.push_back(follow.id);
    return out;
}

// The settings, the search and the tab share one fixture, which is declared first because members
// are built in order and the others take their references from it.
class FollowingTabTest : public ::testing::Test {
protected:
    // The stored list's ids.
    Strings stored() { return ids(settings.follows()); }

    testing::SettingsModelFixture fixture;
    AppSettings& settings = fixture.settings();
    FollowSearch& search = fixture.followSearch();
    FollowingTab tab{fixture.model()};
};

TEST(FollowRowTest, NamesTheKindAndTheSportUnderTheName) {
    struct Row {
        Sport sport;
        Kind kind;
        std::string kindText;
        std::string caption;
    };
    // The word for a player depends on the sport: F1 has drivers where tennis has players.
    const Row rows[] = {
        {Sport::cricket, Kind::team, "Team", "Cricket · Team"},
        {Sport::f1, Kind::player, "Driver", "F1 · Driver"},
        {Sport::tennis, Kind::player, "Player", "Tennis · Player"},
        {Sport::football, Kind::competition, "Competition", "Football · Competition"},
        {Sport::f1, Kind::all, "Everything", "F1 · Everything"},
    };
    for (const Row& row : rows) {
        const Follow follow("id", row.sport, row.kind, "Name", false, {});
        SCOPED_TRACE(row.caption);
        EXPECT_EQ(FollowRow::kindText(follow), row.kindText);
        EXPECT_EQ(FollowRow::caption(follow), row.caption);
    }
    EXPECT_EQ(FollowRow::starTooltip(true), "Starred: comes first in the ticker");
    EXPECT_EQ(FollowRow::starTooltip(false), "Star to bring it to the front");
}

TEST(QuickPicksTest, APlayerShowsTheLastWordAndTheTooltipTheWholeName) {
    struct Row {
        const char* name;
        Kind kind;
        std::string entryName;
        std::string label;
    };
    // A label is the last piece between spaces, with empty pieces dropped, so trailing spaces do
    // not blank it. A name without such a piece is shown whole, and a tab does not split, so it
    // stays inside the label.
    const Row rows[] = {
        {"a whole sport", Kind::all, "All Tennis", "All"},
        {"a player", Kind::player, "Jannik Sinner", "Sinner"},
        {"runs of spaces are no words", Kind::player, "Max  Verstappen  ", "Verstappen"},
        {"one word", Kind::player, "Zhou", "Zhou"},
        {"no word at all", Kind::player, "   ", "   "},
        {"an empty name", Kind::player, "", ""},
        {"only single spaces split", Kind::player, "Carlos\tAlcaraz", "Carlos\tAlcaraz"},
        {"a team keeps its name", Kind::team, "India (men)", "India (men)"},
        {"a competition keeps its name", Kind::competition, "Grand Slams", "Grand Slams"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const EntityResult entry("id", Sport::tennis, row.kind, row.entryName, std::nullopt, {});
        EXPECT_EQ(QuickPicks::label(entry), row.label);
        // The tooltip takes the name untouched, even where the label was shortened or the name is
        // empty.
        EXPECT_EQ(QuickPicks::tooltip(entry, false), "Follow " + row.entryName);
        EXPECT_EQ(QuickPicks::tooltip(entry, true), "Following " + row.entryName);
    }
}

TEST_F(FollowingTabTest, TheEmptyListShowsEveryWholeSportWithItsSuggestionsFollowed) {
    // With nothing edited yet, the four whole sports count as followed and appear as rows, so the
    // user starts from a list that can be switched off piece by piece.
    EXPECT_EQ(tab.sports(), (std::set<Sport>{Sport::f1, Sport::cricket, Sport::tennis, Sport::football}));
    EXPECT_EQ(ids(tab.rows()), (Strings{"all.f1", "all.cricket", "all.tennis", "all.football"}));
    EXPECT_EQ(tab.addContent(), AddContent::suggestions);

    const std::vector<FollowingTab::Suggestion> suggestions = tab.suggestions();
    std::vector<Sport> sports;
    for (const FollowingTab::Suggestion& suggestion : suggestions) {
        sports.push_back(suggestion.sport);
        // Stops the test here, since front() below needs at least one pick.
        ASSERT_FALSE(suggestion.picks.empty());
        // The whole sport leads its picks and is the followed one; the entries after it are
        // offers, so none of them may count as followed yet.
        EXPECT_EQ(suggestion.picks.front(), EntityResult::all(suggestion.sport));
        EXPECT_TRUE(tab.isFollowed(suggestion.picks.front()));
        for (size_t i = 1; i < suggestion.picks.size(); ++i)
            EXPECT_FALSE(tab.isFollowed(suggestion.picks[i])) << suggestion.picks[i].id;
    }
    EXPECT_EQ(sports, (std::vector<Sport>{Sport::f1, Sport::cricket, Sport::tennis, Sport::football}));
    // Until the grid is loaded, F1 suggests only itself as a whole.
    EXPECT_EQ(suggestions.front().picks.size(), 1u);
    // Football as a whole and four entries, available without any load.
    EXPECT_EQ(suggestions.back().picks.size(), 5u);
}

TEST_F(FollowingTabTest, SportsSwitchOnAtTheEndAndTheLastOneStaysOn) {
    // Switching one sport off writes out the other three, which until now were merely the starting
    // list.
    tab.toggle(Sport::cricket);
    EXPECT_EQ(stored(), (Strings{"all.f1", "all.tennis", "all.football"}));
    EXPECT_EQ(tab.suggestions().size(), 3u);
    tab.toggle(Sport::cricket);
    // Not the offered order, so it stays stored as it is.
    EXPECT_EQ(stored(), (Strings{"all.f1", "all.tennis", "all.football", "all.cricket"}));

    // Leaves cricket as the single follow, the state in which the next toggle must be refused.
    for (const Sport sport : {Sport::f1, Sport::tennis, Sport::football})
        tab.toggle(sport);
    EXPECT_EQ(stored(), (Strings{"all.cricket"}));
    // Forgets the writes made so far, so the check at the end sees just those of the refused
    // toggle.
    fixture.written.clear();
    tab.toggle(Sport::cricket);
    EXPECT_EQ(stored(), (Strings{"all.cricket"}));
    EXPECT_EQ(tab.sports(), (std::set<Sport>{Sport::cricket}));
    EXPECT_TRUE(fixture.written.empty());
}

TEST_F(FollowingTabTest, AddingATeamReplacesItsWholeSportAndFollowedEntriesAreNotAddedTwice) {
    // The team goes to the end of the list and does not take the place of the whole sport it
    // replaces.
    tab.add(india);
    EXPECT_EQ(stored(), (Strings{"all.f1", "all.tennis", "all.football", "cricket.ind-men"}));
    EXPECT_TRUE(tab.sports().contains(Sport::cricket));
    EXPECT_TRUE(tab.isFollowed(india));
    // Following one team does not count as following the whole sport, though the sport itself
    // still shows as switched on.
    EXPECT_FALSE(tab.isFollowed(EntityResult::all(Sport::cricket)));

    fixture.written.clear();
    // A second add must not even store the same list again, hence the look at the writes and not
    // just at the ids.
    tab.add(india);
    EXPECT_TRUE(fixture.written.empty());

    // A whole sport joins the sport's other follows.
    tab.add(EntityResult::all(Sport::cricket));
    EXPECT_EQ(stored(), (Strings{"all.f1", "all.tennis", "all.football", "cricket.ind-men", "all.cricket"}));
}

TEST_F(FollowingTabTest, RowsStarStopAndMoveByTheirIdOnTheListAsItIsNow) {
    tab.add(india);
    // Takes the place of all tennis, so two whole sports and two single entries are left to move
    // around.
    tab.add(sinner);
    EXPECT_EQ(stored(), (Strings{"all.f1", "all.football", "cricket.ind-men", "tennis.sinner"}));

    tab.toggleFavourite("tennis.sinner");
    // Starring does not reorder the stored list, so the player is still the last entry.
    EXPECT_TRUE(settings.follows().back().isFavourite);
    tab.toggleFavourite("tennis.sinner");
    EXPECT_FALSE(settings.follows().back().isFavourite);

    struct Row {
        const char* name;
        std::function<void()> action;
        Strings after;
    };
    // Each action works on the list the row before it left, so the order of the rows matters. The
    // target of moveRows counts positions before the dragged row is taken out: moving row 0 to 2
    // puts it ahead of the old row 2, which makes it the new row 1.
    const Row rows[] = {
        {"up from the top",
         [&] { tab.move("all.f1", -1); },
         {"all.f1", "all.football", "cricket.ind-men", "tennis.sinner"}},
        {"down from the bottom",
         [&] { tab.move("tennis.sinner", 1); },
         {"all.f1", "all.football", "cricket.ind-men", "tennis.sinner"}},
        {"down one",
         [&] { tab.move("all.f1", 1); },
         {"all.football", "all.f1", "cricket.ind-men", "tennis.sinner"}},
        {"dragged from the end to the front",
         [&] { tab.moveRows({3}, 0); },
         {"tennis.sinner", "all.football", "all.f1", "cricket.ind-men"}},
        {"dragged below the next row",
         [&] { tab.moveRows({0}, 2); },
         {"all.football", "tennis.sinner", "all.f1", "cricket.ind-men"}},
        // The sport's last follow gives way to the whole sport, where it stood.
        {"the last of its sport stopped",
         [&] { tab.stopFollowing("tennis.sinner"); },
         {"all.football", "all.tennis", "all.f1", "cricket.ind-men"}},
        {"a whole sport stopped",
         [&] { tab.stopFollowing("all.f1"); },
         {"all.football", "all.tennis", "cricket.ind-men"}},
        {"an unknown id",
         [&] { tab.stopFollowing("football.nobody"); },
         {"all.football", "all.tennis", "cricket.ind-men"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        row.action();
        EXPECT_EQ(stored(), row.after);
    }

    // Whole sports just go, but the team was the last cricket entry, so stopping it brings all
    // cricket in its place and the list keeps one follow.
    tab.stopFollowing("all.football");
    tab.stopFollowing("all.tennis");
    tab.stopFollowing("cricket.ind-men");
    EXPECT_EQ(stored(), Strings{"all.cricket"});
    // The only follow left stays.
    fixture.written.clear();
    tab.stopFollowing("all.cricket");
    EXPECT_EQ(stored(), Strings{"all.cricket"});
    EXPECT_TRUE(fixture.written.empty());
}

TEST_F(FollowingTabTest, TheAddSectionShowsSuggestionsForABlankQueryElseWhatTheSearchFound) {
    struct Row {
        std::string query;
        AddContent content;
    };
    // Spaces and tabs alone count as blank and bring the suggestions back.
    const Row rows[] = {
        {"", AddContent::suggestions},
        {" \t ", AddContent::suggestions},
        {"zzqx", AddContent::nothingFound},
        {"arsenal", AddContent::results},
        // A line break is typed text.
        {"\n", AddContent::nothingFound},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.query);
        search.setQuery(row.query);
        // The search waits for a pause in typing; moving the timers on by that pause makes it run
        // now, without real waiting.
        fixture.timers.advance(FollowSearch::debounceDelay);
        EXPECT_EQ(tab.addContent(), row.content);
    }

    // The table ended on a query that found nothing, so results are fetched again for the checks
    // below.
    search.setQuery("arsenal");
    fixture.timers.advance(FollowSearch::debounceDelay);
    ASSERT_FALSE(search.results().empty());
    EXPECT_EQ(search.results().front().id, arsenal.id);
    // The text after the sport is the entry's own optional detail. India has none, so its caption
    // is the sport alone, without a dangling separator.
    EXPECT_EQ(FollowingTab::resultCaption(arsenal), "Football · England");
    EXPECT_EQ(FollowingTab::resultCaption(india), "Cricket");
    // While the pause after a keystroke runs, the last results stay.
    search.setQuery("zzqx");
    // The timers were not advanced, so the new query has not been searched yet.
    EXPECT_EQ(tab.addContent(), AddContent::results);
}

TEST_F(FollowingTabTest, AppearingLoadsTheF1GridOnlyWhileF1IsFollowed) {
    // Switches F1 off, so appearing has no grid to load. A load would show itself by failing, so
    // the proof is that no problem turns up within the 300 ms waited.
    tab.toggle(Sport::f1);
    tab.appear();
    EXPECT_FALSE(
        fixture.settle([&] { return search.problem().has_value(); }, std::chrono::milliseconds(300)));

    // F1 is back on, and appearing a second time on the same tab must now start the load.
    tab.toggle(Sport::f1);
    tab.appear();
    // The fixture's network answers nothing: the load was tried and failed.
    EXPECT_TRUE(fixture.settle([&] { return search.problem().has_value(); }));
    EXPECT_EQ(search.problem(), std::string(FollowSearch::gridProblem));
}

} // namespace
} // namespace corvane
