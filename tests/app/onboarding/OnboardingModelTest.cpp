/*
 * Exercises the welcome flow's model with no window: step order, counter, card height, picks,
 * completion and the finish page's text. Fixture tests take a model from make(), move it with
 * calls such as next(), back() or togglePick(), and read the outcome from the model, the settings
 * or the captured log. The model follows the settings live, so several tests change them mid-flow,
 * as a settings window would. Keyring and grid results come back as main-thread tasks, so settle()
 * must run between the step that starts a load and the checks on its result.
 */
#include "app/onboarding/OnboardingModel.h"

#include "app/following/FollowSearch.h"
#include "app/persistence/AppSettings.h"
#include "app/persistence/Secrets.h"
#include "platform/defaults/DefaultsStore.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ManualMainExecutor.h"
#include "tests/support/ManualTimerService.h"
#include "tests/support/TemporaryFolder.h"
#include "tests/support/persistence/MemorySecretStore.h"
#include "tests/support/sports/FakeScoreProvider.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace corvane {
namespace {

using Step = OnboardingStep;
using Kind = Follow::Kind;
using Strings = std::vector<std::string>;
using Position = OnboardingModel::Position;

// Seconds counted from 2001-01-01, not from 1970: 8400 days × 86400 = 725760000.
constexpr Instant now(725760000.0); // 2024-01-01T00:00:00Z

Follow follow(const std::string& id, Sport sport, Kind kind, const std::string& name) {
    return Follow(id, sport, kind, name, false, {});
}

// Sinner and Alcaraz share a sport on purpose: tests that count sports and tests that count names
// need different totals from the same list.
const Follow india = follow("cricket.ind-men", Sport::cricket, Kind::team, "India (men)");
const Follow sinner = follow("tennis.sinner", Sport::tennis, Kind::player, "Jannik Sinner");
const Follow alcaraz = follow("tennis.alcaraz", Sport::tennis, Kind::player, "Carlos Alcaraz");
const Follow arsenal = follow("football.arsenal", Sport::football, Kind::team, "Arsenal");

// The id doubles as the name, since the grid test compares ids alone.
EntityResult gridEntry(const std::string& id, Kind kind) {
    return EntityResult(id, Sport::f1, kind, id, std::nullopt, {});
}

Strings idsOf(const std::vector<EntityResult>& entries) {
    Strings ids;
    for (const EntityResult& entry : entries)
        ids.push_back(entry.id);
    return ids;
}

Strings idsOf(const std::vector<Follow>& follows) {
    Strings ids;
    for (const Follow& f : follows)
        ids.push_back(f.id);
    return ids;
}

// The model over real settings in a temporary folder, a keyring in memory and
// a follow search whose F1 grid comes from a fake provider.
class OnboardingModelTest : public ::testing::Test {
protected:
    // The model goes first because it was built over the secrets and the search. Draining last
    // runs whatever they left queued while the executor and the settings still exist.
    ~OnboardingModelTest() override {
        model.reset();
        secrets.reset();
        search.reset();
        main->drain();
    }

    // The model over the settings as `configure` leaves them and a keyring
    // holding `stored`, at its first step.
    OnboardingModel& make(const std::function<void(AppSettings&)>& configure = {},
                          std::map<std::string, std::string> stored = {}) {
        // The old model must be gone before the settings change: its callbacks may capture locals
        // of a finished loop pass, and it refers to the secrets and search replaced below.
        // References returned by an earlier make() dangle from here on. The settings themselves
        // carry over from one call to the next.
        model.reset();
        if (configure)
            configure(settings);
        keyring = std::make_shared<testing::MemorySecretStore>(std::move(stored));
        secrets = std::make_unique<Secrets>(keyring, main);
        search = std::make_unique<FollowSearch>(f1, main, timers);
        model = std::make_unique<OnboardingModel>(settings, *secrets, *search);
        return *model;
    }

    // Runs what the keyring and the grid load hand back to the main thread.
    void settle() {
        // Each pass waits up to 200 ms for one more task, so tasks queued by other tasks are run
        // too. The loop ends at the first quiet wait, which is why every call costs at least that
        // long.
        while (main->waitForTasks(1, std::chrono::milliseconds(200)))
            main->drain();
    }

    // The model's step log lines so far.
    Strings stepLog() const {
        Strings lines;
        // The prefix matches both kinds of line, "Welcome: sports" for a step and "Welcome done:
        // demo true" for completion.
        for (const std::string& line : log.messages(LogCategory::app))
            if (line.starts_with("Welcome"))
                lines.push_back(line);
        return lines;
    }

    // Declaration order matters from here down: the log is captured before anything else is built,
    // and the settings need the folder, the store and the executor to exist already. Destruction
    // runs the other way round.
    testing::LogCapture log;
    testing::TemporaryFolder folder;
    std::shared_ptr<testing::ManualMainExecutor> main = std::make_shared<testing::ManualMainExecutor>();
    testing::ManualTimerService timers;
    DefaultsStore store{folder / "settings.json"};
    AppSettings settings{store, *main, [] {
                             return now;
                         }};
    // Shared by all models made in one test, so its recorded calls add up across make().
    std::shared_ptr<testing::FakeScoreProvider> f1 = std::make_shared<testing::FakeScoreProvider>();
    std::shared_ptr<testing::MemorySecretStore> keyring;
    std::unique_ptr<Secrets> secrets;
    std::unique_ptr<FollowSearch> search;
    std::unique_ptr<OnboardingModel> model;
};

TEST(OnboardingStepTest, TheStepsFollowTheContentShown) {
    struct Row {
        const char* name;
        OnboardingContent content;
        std::vector<Step> steps;
    };
    // The content pair reads sports, then markets. Sports brings two steps, sports and picks, and
    // markets brings one; the welcome, style and finish steps stay in all four cases, which gives
    // 6, 5, 4 and 3 steps.
    const std::vector<Row> rows{
        {"both",
         {true, true},
         {Step::welcome, Step::sports, Step::picks, Step::markets, Step::style, Step::finish}},
        {"sports only", {true, false}, {Step::welcome, Step::sports, Step::picks, Step::style, Step::finish}},
        {"markets only", {false, true}, {Step::welcome, Step::markets, Step::style, Step::finish}},
        {"neither", {false, false}, {Step::welcome, Step::style, Step::finish}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(onboardingSteps(row.content), row.steps);
    }
}

TEST_F(OnboardingModelTest, NextAndBackWalkTheStepsAndTheCounterFollowsTheContent) {
    OnboardingModel& flow = make();
    int notified = 0;
    const Subscription watch = flow.observe([&] { ++notified; });
    EXPECT_EQ(flow.step(), Step::welcome);
    EXPECT_EQ(flow.position(), (Position{1, 6}));

    // At either end nothing moves and nothing is logged.
    flow.back();
    EXPECT_EQ(flow.step(), Step::welcome);
    for (int i = 0; i < 5; ++i)
        flow.next();
    EXPECT_EQ(flow.step(), Step::finish);
    EXPECT_EQ(flow.position(), (Position{6, 6}));
    flow.next();
    EXPECT_EQ(flow.step(), Step::finish);
    // Seven presses, five moves: the back on the first step and the sixth next notify nobody.
    EXPECT_EQ(notified, 5);
    // A line names the step entered, so the welcome, where the flow starts, has none.
    EXPECT_EQ(stepLog(), (Strings{"Welcome: sports", "Welcome: picks", "Welcome: markets", "Welcome: style",
                                  "Welcome: finish"}));

    flow.back();
    EXPECT_EQ(flow.step(), Step::style);
    EXPECT_EQ(flow.position(), (Position{5, 6}));

    // A content choice counts at once: markets only leaves four steps.
    settings.setShowSports(false);
    // The flow stays on style, but the list is now welcome, markets, style, finish, so style turns
    // from fifth of six into third of four.
    EXPECT_EQ(flow.position(), (Position{3, 4}));
    flow.back();
    EXPECT_EQ(flow.step(), Step::markets);
    flow.back();
    EXPECT_EQ(flow.step(), Step::welcome);
    EXPECT_EQ(flow.position(), (Position{1, 4}));
    flow.next();
    EXPECT_EQ(flow.step(), Step::markets);
}

TEST_F(OnboardingModelTest, AStepThatDroppedOutMovesOnToTheNearestStepLeft) {
    OnboardingModel& flow = make();
    flow.next();
    flow.next();
    ASSERT_EQ(flow.step(), Step::picks);

    // Sports turned off in the settings window while the picks are up: the
    // counter has nothing to count, and the buttons still lead somewhere.
    settings.setShowSports(false);
    // The step itself stays on picks until a button is pressed. Since picks is no longer in the
    // list, the position falls back to 1 of the 4 steps left.
    EXPECT_EQ(flow.position(), (Position{1, 4}));
    flow.next();
    // From a step that has gone, next takes the first remaining step that comes later in the full
    // order: after picks, that is markets.
    EXPECT_EQ(flow.step(), Step::markets);

    settings.setShowSports(true);
    flow.next();
    ASSERT_EQ(flow.step(), Step::style);
    settings.setShowMarkets(false);
    flow.back();
    // With markets gone, back from style lands on picks, the nearest earlier step still shown.
    EXPECT_EQ(flow.step(), Step::picks);

    flow.next();
    settings.setShowSports(false);
    flow.back();
    // Both contents are off now, so only welcome is left before style.
    EXPECT_EQ(flow.step(), Step::welcome);
}

TEST_F(OnboardingModelTest, TheCardGrowsOnThePicksStepForFourSports) {
    struct Row {
        const char* name;
        std::vector<Follow> follows;
        double height;
    };
    // The heights fit 100 + 30 per sport with a floor of 190: one sport would give 130 and stays
    // at 190, three give exactly 190, four give 220. An empty follow list means everything, so it
    // counts as four sports.
    const std::vector<Row> rows{
        {"everything followed", {}, 220},
        {"one sport", {Follow::all(Sport::f1)}, 190},
        {"three sports", {Follow::all(Sport::f1), india, sinner}, 190},
        {"four sports, one by one", {Follow::all(Sport::f1), india, sinner, arsenal}, 220},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        OnboardingModel& flow = make([&](AppSettings& s) { s.setFollows(row.follows); });
        int resizes = 0;
        flow.onResize = [&] {
            ++resizes;
        };
        EXPECT_EQ(flow.height(), 190);
        flow.next();
        EXPECT_EQ(flow.height(), 190);
        EXPECT_EQ(resizes, 0);
        flow.next();
        EXPECT_EQ(flow.step(), Step::picks);
        EXPECT_EQ(flow.height(), row.height);
        // Entering the picks reports a resize even where the height stays at 190, as with one or
        // three sports. Leaving them does the same, so a callback is no proof of a new height.
        EXPECT_EQ(resizes, 1);
        flow.next();
        EXPECT_EQ(flow.height(), 190);
        EXPECT_EQ(resizes, 2);
        flow.next();
        EXPECT_EQ(resizes, 2);
    }
}

TEST_F(OnboardingModelTest, FollowsChangedElsewhereResizeTheCardOnThePicks) {
    OnboardingModel& flow = make([](AppSettings& s) {
        s.setFollows({Follow::all(Sport::f1), india, sinner});
    });
    int resizes = 0;
    flow.onResize = [&] {
        ++resizes;
    };
    // Elsewhere, the height stays.
    settings.setFollows({});
    // The flow is still on the welcome step, whose height doesn't depend on the follows.
    EXPECT_EQ(resizes, 0);
    settings.setFollows({Follow::all(Sport::f1), india, sinner});
    flow.next();
    flow.next();
    ASSERT_EQ(resizes, 1);

    // A fourth sport followed in the settings window while the picks are up.
    settings.setFollows({Follow::all(Sport::f1), india, sinner, arsenal});
    EXPECT_EQ(flow.height(), 220);
    EXPECT_EQ(resizes, 2);
    settings.setFollows({Follow::all(Sport::f1), india, arsenal, sinner});
    // Reordering keeps four sports and thus 220 points. While the picks are up, a change of
    // follows reports a resize only if the height differs.
    EXPECT_EQ(resizes, 2);
    settings.setFollows({india});
    EXPECT_EQ(flow.height(), 190);
    EXPECT_EQ(resizes, 3);
}

TEST_F(OnboardingModelTest, ThePicksOfEachSport) {
    OnboardingModel& flow = make();
    // Nothing is followed explicitly here, which counts as all four sports.
    EXPECT_EQ(flow.pickSports(),
              (std::vector<Sport>{Sport::f1, Sport::cricket, Sport::tennis, Sport::football}));
    EXPECT_EQ(idsOf(flow.picks(Sport::cricket)),
              (Strings{"all.cricket", "cricket.ind-men", "cricket.aus-men", "cricket.eng-men"}));
    EXPECT_EQ(idsOf(flow.picks(Sport::tennis)),
              (Strings{"all.tennis", "tennis.grand-slams", "tennis.sinner", "tennis.alcaraz"}));
    EXPECT_EQ(idsOf(flow.picks(Sport::football)), (Strings{"all.football", "football.premier-league",
                                                           "football.champions-league", "football.isl"}));
    // Without the grid F1 offers its "All" alone.
    EXPECT_EQ(idsOf(flow.picks(Sport::f1)), Strings{"all.f1"});

    // Five teams and five drivers, mixed: the first two of each, teams first.
    std::vector<EntityResult> grid;
    // Drivers are put in ahead of teams, so the expected order can't come from the input order.
    // One "All", two teams and two drivers make five picks.
    for (int i = 1; i <= 5; ++i) {
        grid.push_back(gridEntry("f1.driver" + std::to_string(i), Kind::player));
        grid.push_back(gridEntry("f1.team" + std::to_string(i), Kind::team));
    }
    // The results must be in place before next(), which starts the load.
    f1->setSearchResults(grid);
    // Entering the sports page with F1 followed loads the grid.
    flow.next();
    settle();
    EXPECT_EQ(idsOf(flow.picks(Sport::f1)),
              (Strings{"all.f1", "f1.team1", "f1.team2", "f1.driver1", "f1.driver2"}));
}

TEST_F(OnboardingModelTest, TheGridLoadsOnlyForF1AndTheKeyringOnlyForTheTokenPages) {
    OnboardingModel& flow = make([](AppSettings& s) { s.setFollows({india}); });
    flow.next();
    flow.next();
    settle();
    // Two steps in, on the picks with cricket alone followed, neither source has been touched. The
    // keyring is read on reaching markets.
    EXPECT_TRUE(f1->calls().empty());
    EXPECT_FALSE(secrets->isLoaded());
    flow.next();
    settle();
    EXPECT_EQ(flow.step(), Step::markets);
    EXPECT_TRUE(secrets->isLoaded());

    // An empty list follows everything, F1 included. This call also replaces the secrets and ends
    // the first flow.
    OnboardingModel& withF1 = make([](AppSettings& s) { s.setFollows({}); });
    withF1.next();
    settle();
    // The provider is the same as above, where it was never called, so the single call belongs to
    // this flow.
    EXPECT_EQ(f1->calls().size(), 1u);
}

TEST_F(OnboardingModelTest, TogglingAPickAddsOrDropsItButASportKeepsItsAll) {
    const EntityResult allCricket = EntityResult::all(Sport::cricket);
    const EntityResult allF1 = EntityResult::all(Sport::f1);
    // Same id as the followed India, but with a code that the follow lacks; the two still have to
    // match.
    const EntityResult indiaPick("cricket.ind-men", Sport::cricket, Kind::team, "India (men)", std::nullopt,
                                 {"IND"});
    struct Row {
        const char* name;
        std::vector<Follow> before;
        EntityResult pick;
        bool pickedBefore;
        Strings after;
    };
    // A sport never ends up without a follow. Picking India when everything is followed first
    // spells the empty list out as four "All" entries, then India takes the place of cricket's.
    // Dropping India as cricket's only follow brings "all.cricket" back, and dropping that "All"
    // works only while a team of the sport remains. New picks go to the end.
    const std::vector<Row> rows{
        {"everything followed, an All", {}, allCricket, true, {}},
        {"everything followed, a team",
         {},
         indiaPick,
         false,
         {"all.f1", "all.tennis", "all.football", "cricket.ind-men"}},
        {"the sport's only follow, its All",
         {Follow::all(Sport::f1), Follow::all(Sport::cricket)},
         allCricket,
         true,
         {"all.f1", "all.cricket"}},
        {"an All beside a team of its sport",
         {Follow::all(Sport::cricket), india},
         allCricket,
         true,
         {"cricket.ind-men"}},
        {"the sport's only team",
         {Follow::all(Sport::f1), india},
         indiaPick,
         true,
         {"all.f1", "all.cricket"}},
        {"another sport's All", {india}, allF1, false, {"cricket.ind-men", "all.f1"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        OnboardingModel& flow = make([&](AppSettings& s) { s.setFollows(row.before); });
        EXPECT_EQ(flow.isPicked(row.pick), row.pickedBefore);
        flow.togglePick(row.pick);
        EXPECT_EQ(idsOf(settings.follows()), row.after);
    }
}

TEST_F(OnboardingModelTest, CompletingMarksTheFlowDoneWithTheDemoChoice) {
    OnboardingModel& skipped = make();
    // Without a host the flow is still marked done.
    skipped.complete();
    EXPECT_TRUE(settings.hasCompletedOnboarding());
    EXPECT_TRUE(settings.demoMode());

    // Cleared so that the flag seen in the callback below must come from the second model.
    settings.setHasCompletedOnboarding(false);
    OnboardingModel& finished = make();
    int finishes = 0;
    finished.onFinish = [&] {
        // The flag is written before the callback runs, so a host can rely on it there.
        EXPECT_TRUE(settings.hasCompletedOnboarding());
        ++finishes;
    };
    finished.complete(OnboardingModel::Demo::off);
    EXPECT_FALSE(settings.demoMode());
    EXPECT_EQ(finishes, 1);
    // Completing again on the same model still stores the new demo choice and logs another line.
    finished.complete(OnboardingModel::Demo::on);
    EXPECT_TRUE(settings.demoMode());
    EXPECT_EQ(stepLog(),
              (Strings{"Welcome done: demo true", "Welcome done: demo false", "Welcome done: demo true"}));
}

TEST(OnboardingSummaryTest, TheFinishPageSumsUpTheChoices) {
    using Choices = OnboardingModel::Choices;
    struct Row {
        const char* name;
        Choices choices;
        bool hasLiveData;
        Strings lines;
    };
    // Starts from the default choices, so a row states only what differs: both contents shown, all
    // sports, no token, a 5 min refresh.
    const auto with = [](const std::function<void(Choices&)>& change) {
        Choices choices;
        change(choices);
        return choices;
    };
    // Sports count as live without a token, markets only with one. Content that is switched off
    // gets no line, and the closing hint about the demo appears only when nothing is live.
    const std::vector<Row> rows{
        {"first run",
         {},
         true,
         {"Sports: F1, Cricket, Tennis, Football", "Markets: in the demo until there's an Upstox token"}},
        {"markets only without a token",
         with([](Choices& c) { c.showSports = false; }),
         false,
         {"Markets: in the demo until there's an Upstox token",
          "Nothing live to show yet, so the demo is the place to start"}},
        {"markets only with a token",
         with([](Choices& c) {
             c.showSports = false;
             c.hasToken = true;
         }),
         true,
         {"Markets: Upstox, 5 min refresh"}},
        {"picks named, three at most",
         with([](Choices& c) {
             // F1's "All" adds its sport but no name. Of the four named follows Arsenal is the one
             // cut, yet it still puts Football in the list of sports.
             c.follows = {Follow::all(Sport::f1), india, sinner, alcaraz, arsenal};
             c.refreshMode = RefreshMode::manual;
             c.hasToken = true;
         }),
         true,
         {"Sports: F1, Cricket, Tennis, Football · India (men), Jannik Sinner, Carlos Alcaraz",
          "Markets: Upstox, manual refresh"}},
        {"sports in page order",
         with([](Choices& c) {
             c.showMarkets = false;
             // Arsenal comes first here, but the line keeps the page's order, with F1 ahead.
             c.follows = {arsenal, Follow::all(Sport::f1)};
         }),
         true,
         {"Sports: F1, Football · Arsenal"}},
        {"nothing shown",
         with([](Choices& c) {
             c.showSports = false;
             c.showMarkets = false;
         }),
         false,
         {"Nothing live to show yet, so the demo is the place to start"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(OnboardingModel::hasLiveData(row.choices), row.hasLiveData);
        EXPECT_EQ(OnboardingModel::summary(row.choices), row.lines);
    }
}

TEST_F(OnboardingModelTest, AnEmptyStoredTokenIsNoToken) {
    const std::string account(Secrets::upstoxTokenAccount);
    struct Row {
        const char* name;
        std::map<std::string, std::string> stored;
        bool hasToken;
    };
    const std::vector<Row> rows{
        {"none", {}, false},
        {"empty", {{account, ""}}, false},
        {"a token", {{account, "analytics-token"}}, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // With sports off, one next() reaches markets and loads the keyring, and the token is all
        // that can make the data live.
        OnboardingModel& flow = make([](AppSettings& s) { s.setShowSports(false); }, row.stored);
        flow.next();
        settle();
        // Without this, a false hasToken could just mean that the keyring hasn't been read yet.
        ASSERT_TRUE(secrets->isLoaded());
        EXPECT_EQ(flow.choices().hasToken, row.hasToken);
        EXPECT_EQ(flow.hasLiveData(), row.hasToken);
    }
}

TEST(OnboardingShortLabelTest, PickChipsShowShortNames) {
    struct Row {
        const char* name;
        EntityResult entry;
        std::string label;
    };
    const auto entry = [](Kind kind, const std::string& name, std::vector<std::string> codes = {}) {
        return EntityResult("x", Sport::cricket, kind, name, std::nullopt, std::move(codes));
    };
    // A long competition name gives way to a short code, wherever it stands in the list: "IPL"
    // wins over "INDIANPL", while "UEFACL" is too long and the full name stays. Teams lose the
    // part in brackets. Players keep their last word, trailing spaces ignored, and a name of
    // spaces alone comes back unchanged.
    const std::vector<Row> rows{
        {"whole sport", EntityResult::all(Sport::tennis), "All"},
        {"long competition", entry(Kind::competition, "Indian Premier League", {"INDIANPL", "IPL"}), "IPL"},
        {"short competition", entry(Kind::competition, "Wimbledon", {"WIM"}), "Wimbledon"},
        {"long competition without a short code",
         entry(Kind::competition, "UEFA Champions League", {"UEFACL"}), "UEFA Champions League"},
        {"team", entry(Kind::team, "India (men)"), "India"},
        {"player", entry(Kind::player, "Carlos Alcaraz"), "Alcaraz"},
        {"player with stray spaces", entry(Kind::player, " Max  Verstappen  "), "Verstappen"},
        {"player without a word", entry(Kind::player, "  "), "  "},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(OnboardingModel::shortLabel(row.entry), row.label);
    }
}

} // namespace
} // namespace corvane
