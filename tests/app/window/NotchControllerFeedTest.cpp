/*
 * Checks how the controller chooses its feed sources and what it does with what they deliver.
 * Settings and the keyring decide the sources; each rebuild raises the feed's generation, which
 * the tests compare to tell a rebuild from a change taken in place. Delivered items, or a
 * placeholder when there are none, go on to the row plan, the renderers and the interlude. Work is
 * queued on a main queue and on fake timers, so a test drains the queue, advances the clock or
 * settles on a condition before it looks.
 */
#include "app/window/NotchController.h"

#include "app/persistence/AppFiles.h"
#include "app/window/PlaceholderItem.h"
#include "engine/async/SystemClock.h"
#include "engine/scheduling/SnapshotCache.h"
#include "tests/app/window/NotchControllerFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace corvane {
namespace {

using namespace windowtest;
using State = FeedPresentation::State;

// Adds views of the controller's state to the shared fixture. They read through the fixture's
// controller, so one must have been made before they are called.
class NotchFeedTest : public NotchControllerTest {
protected:
    // The ids of the sources the controller last configured.
    std::vector<std::string> sourceIDs() const {
        // The ids keep the controller's order, so comparing them with a list checks the order of
        // the sources too.
        std::vector<std::string> ids;
        for (const LiveSourcePtr& source : controller->currentSources())
            ids.push_back(source->id().rawValue);
        return ids;
    }

    // Whether the feed log holds `line`.
    bool logged(const std::string& line) const {
        const auto lines = log.messages(LogCategory::feed);
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }

    // Built with testNow, the time the controller under test is expected to give its own
    // placeholder, so that the two can be compared as whole items.
    std::vector<TickerItem> placeholder(std::string_view message) const {
        return {PlaceholderItem::make(message, testNow)};
    }
};

// Settings that give no source at all, so that nothing but the test delivers.
void noSources(AppSettings& settings) {
    // Markets have to go as well as sports: in demo mode each of them would bring a source of its
    // own.
    settings.setShowSports(false);
    settings.setShowMarkets(false);
}

// Controllers in these tests start in demo mode unless told otherwise, so a test of live sources
// has to switch it off.
void live(AppSettings& settings) {
    settings.setDemoMode(false);
}

// The key under which the fake keyring's map holds the token; a test that needs prices puts its
// value there before the controller starts.
const std::string tokenAccount(Secrets::upstoxTokenAccount);

// Demo sources need no token, so the feed starts without a wait and the keyring is never read: its
// secrets are still not loaded once the feed has finished loading.
TEST_F(NotchFeedTest, DemoModeConfiguresTheFeedAtOnceWithoutAskingTheKeyring) {
    NotchController& notch = started();
    EXPECT_FALSE(notch.isWaitingForSecrets());
    EXPECT_EQ(sourceIDs(), (std::vector<std::string>{"demo", "demo-markets"}));
    EXPECT_FALSE(notch.needsNetwork());
    // Asserted because the next line indexes the first entry.
    ASSERT_EQ(notch.sourceInfos().size(), 2u);
    EXPECT_EQ(notch.sourceInfos()[0].id, SourceID("demo"));
    // The scores reader is made by the first configuration, whatever it runs.
    EXPECT_TRUE(notch.scoresReader());
    ASSERT_TRUE(settle([&] { return !notch.feed().isLoading(); }));
    EXPECT_TRUE(notch.feed().hasSession());
    EXPECT_FALSE(notch.secrets().isLoaded());
}

// Follows narrow the sports sources and the token adds the price source. Tennis alone needs one
// source, Formula 1 two others, and an empty list of follows brings all three.
TEST_F(NotchFeedTest, LiveSourcesFollowTheSettingsAndTheKeyring) {
    struct Row {
        const char* name;
        std::vector<Follow> follows;
        bool showSports;
        std::optional<std::string> token;
        std::vector<std::string> sources;
    };
    const Follow tennis("tennis.sinner", Sport::tennis, Follow::Kind::player, "Sinner", false, {"SIN"});
    const Follow formula1 = Follow::all(Sport::f1);
    const std::vector<Row> rows{
        {"no follows cover every sport", {}, true, std::nullopt, {"openf1", "jolpica", "apify"}},
        {"tennis only", {tennis}, true, std::nullopt, {"apify"}},
        {"Formula 1 only", {formula1}, true, std::nullopt, {"openf1", "jolpica"}},
        {"prices with a token", {}, false, "t0ken", {"upstox"}},
        {"sports and prices", {tennis}, true, "t0ken", {"apify", "upstox"}},
        {"an empty token is no token", {tennis}, true, "", {"apify"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The map outlives the controller of a row, so a token left by one row would add the price
        // source to the next.
        parts.secrets.clear();
        // std::nullopt leaves the account out of the map, while any other value is stored as it
        // is. That is the one difference between "tennis only" and the last row.
        if (row.token)
            parts.secrets[tokenAccount] = *row.token;
        NotchController& notch = running([&](AppSettings& settings) {
            live(settings);
            settings.setShowSports(row.showSports);
            settings.setFollows(row.follows);
        });
        EXPECT_EQ(sourceIDs(), row.sources);
        EXPECT_TRUE(notch.needsNetwork());
        EXPECT_TRUE(notch.scoresReader());
        EXPECT_TRUE(notch.feed().hasSession());
        controller.reset();
    }
}

// Without a source there is no session, and the message depends on what is missing: the token, if
// live prices were asked for, otherwise anything to show at all.
TEST_F(NotchFeedTest, SettingsWithoutSourcesShowTheirPlaceholder) {
    struct Row {
        const char* name;
        bool demo;
        bool showMarkets;
        std::string_view message;
    };
    const std::vector<Row> rows{
        {"demo with nothing on", true, false, PlaceholderItem::nothingToShow},
        {"prices without a token", false, true, PlaceholderItem::addToken},
        {"live with nothing on", false, false, PlaceholderItem::nothingToShow},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        NotchController& notch = running([&](AppSettings& settings) {
            settings.setDemoMode(row.demo);
            settings.setShowSports(false);
            settings.setShowMarkets(row.showMarkets);
        });
        EXPECT_TRUE(notch.currentSources().empty());
        EXPECT_EQ(notch.latestItems(), placeholder(row.message));
        // The placeholder goes through the row plan like a real item, so it is what the single row
        // shows.
        EXPECT_EQ(notch.plan().single, notch.latestItems());
        EXPECT_FALSE(notch.feed().hasSession());
        controller.reset();
    }
}

// With sports off and demo mode off, the only source the settings could run is the price source.
// The saved items therefore divide into one that may show during the wait and two that may not.
TEST_F(NotchFeedTest, AKeyringSlowerThanASecondStartsTheFeedWithoutIt) {
    // What the last run saved: a price, a cricket match and a demo item.
    TickerItem price = tickerItem("NIFTY", "markets");
    // The saved item's source decides whether it shows during the wait, so it is set by hand here.
    price.source = "upstox";
    TickerItem match = tickerItem("cricket-1");
    match.source = "apify";
    // Written before the controller is made, to the same folder and file name that the controller
    // reads from.
    SnapshotCache(AppFiles::directory(AppFiles::Folder::caches, filesIn(folder)) / AppFiles::tickerCacheFile)
        .save({price, match, tickerItem("demo-1")}, systemNow()());
    parts.secrets[tokenAccount] = "t0ken";

    NotchController& notch = make([](AppSettings& settings) {
        live(settings);
        settings.setShowSports(false);
    });
    // The keyring must be held before start; otherwise its answer could arrive before the wait is
    // observed.
    parts.keyring->hold();
    notch.start();
    EXPECT_TRUE(notch.isWaitingForSecrets());
    // Meanwhile the strip shows what was saved of the sources the settings would
    // run with a token: the prices.
    ASSERT_TRUE(settle([&] { return !notch.latestItems().empty(); }));
    ASSERT_EQ(notch.latestItems().size(), 1u);
    EXPECT_EQ(notch.latestItems().front().id, "NIFTY");
    EXPECT_TRUE(notch.currentSources().empty());

    // The two steps stop 0.01 s before and 0.01 s after the limit, so the feed is seen to start at
    // the limit and not earlier.
    timers.advance(NotchController::secretsWait - 0.01);
    EXPECT_TRUE(notch.isWaitingForSecrets());
    EXPECT_FALSE(logged("Starting without the keyring's answer"));
    timers.advance(0.02);
    EXPECT_FALSE(notch.isWaitingForSecrets());
    EXPECT_TRUE(logged("Starting without the keyring's answer"));
    // Giving up on the keyring counts as having no token: no source runs, and the saved price
    // gives way to the request for one.
    EXPECT_TRUE(notch.currentSources().empty());
    EXPECT_EQ(notch.latestItems(), placeholder(PlaceholderItem::addToken));

    // The answer comes late and rebuilds the sources with the token.
    parts.keyring->release();
    // The answer arrives through work that is still queued, so the test settles on the secrets
    // before it reads the sources.
    ASSERT_TRUE(settle([&] { return notch.secrets().isLoaded(); }));
    EXPECT_EQ(sourceIDs(), (std::vector<std::string>{"upstox"}));
    EXPECT_TRUE(notch.feed().hasSession());
}

// Guards against the timer of the wait firing after the answer has come, which would rebuild a
// feed that already runs.
TEST_F(NotchFeedTest, AKeyringAnsweringFirstEndsTheWait) {
    parts.secrets[tokenAccount] = "t0ken";
    NotchController& notch = running([](AppSettings& settings) {
        live(settings);
        settings.setShowSports(false);
    });
    EXPECT_TRUE(notch.secrets().isLoaded());
    EXPECT_EQ(sourceIDs(), (std::vector<std::string>{"upstox"}));
    // The source object and the generation are both kept, since a rebuild could end with the same
    // ids and go unnoticed by comparing those.
    const LiveSourcePtr source = notch.currentSources().front();
    const int64_t generation = notch.feed().generation();
    // Twice the wait is well past the moment at which a timer still pending would fire.
    timers.advance(NotchController::secretsWait * 2);
    main->drain();
    EXPECT_FALSE(logged("Starting without the keyring's answer"));
    EXPECT_EQ(notch.currentSources().front(), source);
    EXPECT_EQ(notch.feed().generation(), generation);
}

// The demo sources keep running until the keyring answers; only then are they replaced, once, by
// what the settings ask for at that moment.
TEST_F(NotchFeedTest, TurningDemoModeOffAsksTheKeyringAndWaitsForIt) {
    parts.secrets[tokenAccount] = "t0ken";
    NotchController& notch = running();
    EXPECT_FALSE(notch.secrets().isLoaded());
    // Held only now, because demo mode started without asking the keyring.
    parts.keyring->hold();
    notch.settings().setDemoMode(false);
    main->drain();
    EXPECT_TRUE(notch.isWaitingForSecrets());
    // While waiting, another change of the sources' settings changes nothing.
    notch.settings().setShowSports(false);
    main->drain();
    EXPECT_TRUE(notch.isWaitingForSecrets());
    EXPECT_EQ(sourceIDs(), (std::vector<std::string>{"demo", "demo-markets"}));
    parts.keyring->release();
    ASSERT_TRUE(settle([&] { return !notch.isWaitingForSecrets(); }));
    // Sports were switched off during the wait, so the price source alone shows that the later
    // change was not lost.
    EXPECT_EQ(sourceIDs(), (std::vector<std::string>{"upstox"}));
    EXPECT_TRUE(notch.needsNetwork());
}

// Items already on a conveyor would normally run to its end. This checks that leaving demo mode
// clears them even though no live item arrives to replace them.
TEST_F(NotchFeedTest, TurningDemoModeOffWithTheServicesDownTakesTheDemoOffTheRowsAtOnce) {
    NotchController& notch = running();
    const std::vector<TickerRenderer*> tickers{&notch.bandTicker(), &notch.leftTicker(), &notch.rightTicker(),
                                               &notch.stripTicker()};
    // The items that have entered the rows, the program's own messages aside.
    const auto onTheRows = [&] {
        // A renderer without a marquee has no conveyor and is skipped. Placeholders are left out
        // because they are expected on the rows after the switch.
        std::vector<std::string> ids;
        for (const TickerRenderer* ticker : tickers)
            if (const MarqueeRenderer* marquee = ticker->marquee())
                for (const Conveyor::Occurrence& occurrence : marquee->conveyor().occurrences())
                    if (occurrence.itemID != PlaceholderItem::id)
                        ids.push_back(occurrence.itemID);
        return ids;
    };
    // Without this the later checks for empty rows would pass even if the demo had never been
    // shown.
    ASSERT_TRUE(settle([&] { return !onTheRows().empty(); })) << "the demo never reached the rows";

    // No request is answered: every source fails.
    notch.settings().setDemoMode(false);
    ASSERT_TRUE(settle([&] {
        return sourceIDs() == std::vector<std::string>{"openf1", "jolpica", "apify"};
    }));
    // The state shows in place of the demo, and nothing of it stays on the rows.
    EXPECT_TRUE(PlaceholderItem::isPlaceholder(notch.latestItems()));
    // Checked as soon as the sources have changed, before the live ones are known to fail, so the
    // demo may not linger until the first failure.
    EXPECT_EQ(onTheRows(), std::vector<std::string>{});
    ASSERT_TRUE(settle([&] { return notch.latestItems() == placeholder(PlaceholderItem::failing); }));
    EXPECT_EQ(onTheRows(), std::vector<std::string>{});
}

// The messages are written out here rather than taken from PlaceholderItem, so a change of wording
// has to be made in this table as well.
TEST_F(NotchFeedTest, AnEmptyUpdateShowsThePlaceholderOfTheFeedsState) {
    const std::vector<std::pair<State, std::string_view>> rows{
        {State::loaded, "Nothing live right now"},
        {State::waiting, "Getting the latest…"},
        {State::offline, "Offline · waiting for a connection"},
        {State::failing, "Can't reach the data source · trying again"},
    };
    NotchController& notch = running(noSources);
    for (const auto& [state, message] : rows) {
        SCOPED_TRACE(message);
        deliver({.items = {}, .state = state});
        ASSERT_EQ(notch.latestItems().size(), 1u);
        EXPECT_EQ(notch.latestItems(), placeholder(message));
        EXPECT_EQ(notch.latestItems().front().text.label, "Lumaro");
    }
    // Items from the cache or from sources that work show as they are, failing or not.
    const std::vector<TickerItem> items{tickerItem("cricket-1")};
    // The state is failing, yet the items win: a state's message is only used when the update
    // brings nothing.
    deliver({.items = items, .state = State::failing, .isCached = true});
    EXPECT_EQ(notch.latestItems(), items);
}

// A rebuild drops a renderer's cache and starts its row again, so it must not happen on ordinary
// updates. Only the change from the placeholder to real items calls for one.
TEST_F(NotchFeedTest, RenderersStartAfreshOnlyWhenItemsReplaceThePlaceholder) {
    // A split row, so that all four renderers are configured.
    NotchController& notch = running([](AppSettings& settings) {
        noSources(settings);
        settings.setThreadLayout(ThreadLayout::split);
    });
    const std::vector<TickerRenderer*> tickers{&notch.bandTicker(), &notch.leftTicker(), &notch.rightTicker(),
                                               &notch.stripTicker()};
    // Each renderer's text cache: a rebuild makes a new one.
    const auto caches = [&] {
        // Shared pointers keep the old caches alive while they are compared. With plain addresses,
        // a new cache could be given the place of a freed one and look unchanged.
        std::vector<std::shared_ptr<RenderCache>> kept;
        for (const TickerRenderer* ticker : tickers)
            kept.push_back(ticker->renders());
        return kept;
    };
    // An unconfigured renderer would make the comparison below meaningless, so all four must be
    // set up first.
    for (const TickerRenderer* ticker : tickers)
        ASSERT_TRUE(ticker->configuration());

    struct Step {
        const char* name;
        Feed::Update update;
        bool rebuilds;
    };
    // The steps run in order on one controller, and each starts from what the one before left. The
    // last can rebuild only because two placeholder steps come before it.
    const std::vector<Step> steps{
        {"items after the placeholder",
         {.items = {tickerItem("cricket-1"), tickerItem("NIFTY", "markets")}},
         true},
        {"items after items", {.items = {tickerItem("cricket-2"), tickerItem("NIFTY", "markets")}}, false},
        {"the placeholder after items", {.items = {}, .state = State::offline}, false},
        {"another placeholder", {.items = {}, .state = State::failing}, false},
        {"items again", {.items = {tickerItem("cricket-3")}}, true},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        const auto before = caches();
        deliver(step.update);
        const auto after = caches();
        for (size_t i = 0; i < tickers.size(); ++i)
            EXPECT_EQ(before[i] != after[i], step.rebuilds) << "renderer " << i;
    }
}

// The split layout is needed to tell the lanes apart: the quote belongs to the right lane and not
// the left.
TEST_F(NotchFeedTest, TheQuoteOfTheDayPlaysBetweenPassesOfRealItemsOnly) {
    NotchController& notch = running([](AppSettings& settings) {
        noSources(settings);
        settings.setThreadLayout(ThreadLayout::split);
    });
    // The quotes load in the background. Waiting for them makes sure that the missing interlude
    // below is due to the placeholder and not to an unfinished load.
    ASSERT_TRUE(settle([&] { return !notch.quotes().empty(); }));
    // Only the placeholder shows: no quote.
    EXPECT_FALSE(notch.interlude());
    EXPECT_FALSE(notch.rightTicker().interlude());

    deliver({.items = {tickerItem("cricket-1"), tickerItem("NIFTY", "markets")}});
    // Asserted because the following lines dereference it.
    ASSERT_TRUE(notch.interlude());
    EXPECT_EQ(notch.interlude()->id, "quote-of-the-day");
    EXPECT_EQ(notch.interlude()->text.label, "Today");
    // In a split row only the right lane carries it.
    EXPECT_EQ(notch.rightTicker().interlude(), notch.interlude());
    EXPECT_EQ(notch.bandTicker().interlude(), notch.interlude());
    EXPECT_EQ(notch.stripTicker().interlude(), notch.interlude());
    EXPECT_FALSE(notch.leftTicker().interlude());

    // The setting acts when the queue is drained, and it takes the quote from the renderers as
    // well as from the controller.
    notch.settings().setShowDailyQuote(false);
    main->drain();
    EXPECT_FALSE(notch.interlude());
    EXPECT_FALSE(notch.rightTicker().interlude());
    EXPECT_FALSE(notch.stripTicker().interlude());
}

// Two things decide whether a renderer moves: the window must be visible, and the phase must give
// that renderer something to show.
TEST_F(NotchFeedTest, AWindowNobodySeesPausesEveryRendererAndTheFeed) {
    NotchController& notch = running(noSources);
    const auto moving = [&] {
        // The order is strip, band, left lane, right lane. At rest with a single row only the
        // second is true.
        return std::vector<bool>{!notch.stripTicker().isPaused(), !notch.bandTicker().isPaused(),
                                 !notch.leftTicker().isPaused(), !notch.rightTicker().isPaused()};
    };
    EXPECT_EQ(moving(), (std::vector<bool>{false, true, false, false}));
    EXPECT_FALSE(notch.feed().pauseReasons().contains(PauseReasons::hidden));
    EXPECT_FALSE(parts.panel->drawingHeld);

    // Covered, nothing moves and nothing is drawn, not even an update that
    // a fetch already under way brings.
    parts.panel->cover(true);
    EXPECT_EQ(moving(), (std::vector<bool>{false, false, false, false}));
    EXPECT_TRUE(notch.feed().pauseReasons().contains(PauseReasons::hidden));
    EXPECT_TRUE(parts.panel->drawingHeld);

    // Uncovered, what the phase allows moves again.
    notch.hover().phase = Phase::peeking;
    parts.panel->cover(false);
    EXPECT_EQ(moving(), (std::vector<bool>{true, false, false, false}));
    EXPECT_FALSE(notch.feed().pauseReasons().contains(PauseReasons::hidden));
    EXPECT_FALSE(parts.panel->drawingHeld);

    // Hidden for a reason, too.
    notch.hide(HideReason::noScreens);
    EXPECT_EQ(moving(), (std::vector<bool>{false, false, false, false}));
    EXPECT_TRUE(notch.feed().pauseReasons().contains(PauseReasons::hidden));
}

TEST_F(NotchFeedTest, TheSystemsStateReachesTheFeedAndLowPowerSlowsTheRow) {
    NotchController& notch = running(noSources);
    ASSERT_TRUE(notch.bandTicker().configuration());
    EXPECT_EQ(notch.bandTicker().configuration()->speed, 40);

    // Nobody sees a window while the computer sleeps or the screen is locked:
    // the row stops and the feed hears that the window is hidden too.
    parts.watcher->reports.event(LifecycleEvent::willSleep);
    // The whole set is compared, so exactly these two reasons hold and no other. On waking, both
    // must go, or the feed would stay paused.
    EXPECT_EQ(notch.feed().pauseReasons(), PauseReasons::asleep.inserting(PauseReasons::hidden));
    EXPECT_TRUE(notch.bandTicker().isPaused());
    parts.watcher->reports.event(LifecycleEvent::didWake);
    EXPECT_EQ(notch.feed().pauseReasons(), PauseReasons{});
    EXPECT_FALSE(notch.bandTicker().isPaused());
    // Locking follows the same path as sleeping but with its own reason, and here the panel's
    // drawing is checked too.
    parts.watcher->reports.event(LifecycleEvent::screenIsLocked);
    EXPECT_EQ(notch.feed().pauseReasons(), PauseReasons::screenLocked.inserting(PauseReasons::hidden));
    EXPECT_TRUE(notch.bandTicker().isPaused());
    EXPECT_TRUE(parts.panel->drawingHeld);
    parts.watcher->reports.event(LifecycleEvent::screenIsUnlocked);
    EXPECT_FALSE(notch.bandTicker().isPaused());
    EXPECT_FALSE(parts.panel->drawingHeld);

    // Low power changes the speed of renderers already configured, from 40 to 24, and the row goes
    // back to 40 when it ends.
    parts.watcher->reports.lowPower(true);
    EXPECT_TRUE(notch.appliedLowPower());
    EXPECT_EQ(notch.bandTicker().configuration()->speed, 24);
    EXPECT_EQ(notch.stripTicker().configuration()->speed, 24);
    parts.watcher->reports.lowPower(false);
    EXPECT_FALSE(notch.appliedLowPower());
    EXPECT_EQ(notch.bandTicker().configuration()->speed, 40);
}

// Both changes are made before the queue runs, so one pass handles them: the generation rises by
// one and not by two.
TEST_F(NotchFeedTest, SettingsChangedTogetherGiveOneReaction) {
    NotchController& notch = running();
    const int64_t generation = notch.feed().generation();
    notch.settings().setShowSports(false);
    notch.settings().setShowMarkets(false);
    main->drain();
    EXPECT_EQ(notch.feed().generation(), generation + 1);
    EXPECT_EQ(notch.latestItems(), placeholder(PlaceholderItem::nothingToShow));

    // A takeover policy is read when a takeover is decided: no reaction.
    notch.settings().setTakeoverPolicy(TakeoverPolicy::off);
    // Drained all the same, so that a reaction wrongly queued would have run before the generation
    // is compared.
    main->drain();
    EXPECT_EQ(notch.feed().generation(), generation + 1);
}

// Follows hold details that matter only to the display, such as the favourite mark. A rebuild is
// expected only when what the sources would be asked for has changed.
TEST_F(NotchFeedTest, OnlyANewProviderFormOfTheFollowsRebuildsTheFeed) {
    const Follow india("cricket.ind", Sport::cricket, Follow::Kind::team, "India", false, {"IND"});
    NotchController& notch = running();
    int64_t generation = notch.feed().generation();
    struct Step {
        const char* name;
        std::function<void(AppSettings&)> change;
        bool rebuilds;
    };
    // The order matters: the team has to be followed first, so that the next step differs from it
    // in the favourite mark alone.
    const std::vector<Step> steps{
        {"a favourite item", [](AppSettings& settings) { settings.setFavouriteIDs({"cricket-1"}); }, false},
        {"a team followed", [&](AppSettings& settings) { settings.setFollows({india}); }, true},
        {"the team made a favourite",
         [&](AppSettings& settings) {
             Follow favourite = india;
             favourite.isFavourite = true;
             settings.setFollows({favourite});
         },
         false},
        {"a muted kind", [](AppSettings& settings) { settings.setMutedPulseKinds({"cricket.wicket"}); },
         false},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.change(notch.settings());
        main->drain();
        EXPECT_EQ(notch.feed().generation(), generation + (step.rebuilds ? 1 : 0));
        // Taken afresh after each step, so that each is measured against the one before and not
        // against the start.
        generation = notch.feed().generation();
    }
    // The mute caused no rebuild, but it still has to reach the running feed.
    EXPECT_EQ(notch.feed().mutedChanges(), std::set<ChangeKind>{ChangeKind("cricket.wicket")});
}

// One entry ran out 10 s before testNow and the other has an hour left, so only the second
// survives the start.
TEST_F(NotchFeedTest, ExpiredHiddenItemsArePrunedOnce) {
    NotchController& notch = running([](AppSettings& settings) {
        noSources(settings);
        settings.setHiddenItems({{"cricket-1", testNow - 10}, {"cricket-2", testNow + 3600}});
    });
    EXPECT_EQ(notch.settings().hiddenItems(),
              (std::map<std::string, Instant>{{"cricket-2", testNow + 3600}}));
    // The write-back runs the panel group once more, which finds nothing to prune.
    main->drain();
    // An empty queue shows that the pruning has settled; a write-back on each pass would keep
    // queueing another.
    EXPECT_EQ(main->pendingCount(), 0u);
    EXPECT_EQ(notch.settings().hiddenItems().size(), 1u);
}

// Item race-1#2 counts as belonging to the pin race-1 and is delivered ahead of race-1 itself, so
// its text is the title expected here.
TEST_F(NotchFeedTest, TheSettingsModelNamesThePinnedItemAndAsksForNotificationsOnlyWhenOn) {
    NotchController& notch = running([](AppSettings& settings) {
        noSources(settings);
        settings.setPinnedItemID("race-1");
    });
    deliver(
        {.items = {tickerItem("cricket-1", "sports", "IND 120/3"), tickerItem("race-1#2", "sports", "Lap 12"),
                   tickerItem("race-1", "sports", "Monaco")}});
    notch.openSettings();
    EXPECT_EQ(notch.settingsModel().pinnedTitle(), "Lap 12");
    // Demo sources have no daily quota.
    EXPECT_TRUE(notch.settingsModel().quotaLines().empty());
    // Notifications are off so far, so opening the settings must not ask the notifier for its
    // status.
    EXPECT_EQ(parts.notifier->statusRefreshes, 0);

    notch.settings().setNotificationsEnabled(true);
    // No item with this id was delivered, so the next opening has to clear the title found before.
    notch.settings().setPinnedItemID("tennis-9");
    notch.openSettings();
    EXPECT_EQ(parts.notifier->statusRefreshes, 1);
    EXPECT_EQ(notch.settingsModel().notificationStatus(), AlertNotifier::Status::allowed);
    EXPECT_FALSE(notch.settingsModel().pinnedTitle());
}

// The pin is set from the start, but the row stays single until an update brings the item. From
// then on the pinned item has the right lane and the left one pages.
TEST_F(NotchFeedTest, APinnedItemFoundSplitsTheRowAndHoldsItOnItsSide) {
    using Alignment = PagerRenderer::Alignment;
    NotchController& notch = running([](AppSettings& settings) {
        noSources(settings);
        settings.setTickerMode(TickerMode::page);
        settings.setPinnedItemID("race-1");
        settings.setPinnedSide(PinSide::right);
    });
    EXPECT_EQ(notch.plan().arrangement, RowPlan::Arrangement::single());
    EXPECT_EQ(notch.bandTicker().layer()->opacity(), 1);

    deliver({.items = {tickerItem("cricket-1"), tickerItem("race-1")}});
    EXPECT_EQ(notch.plan().arrangement, RowPlan::Arrangement::split("race-1", PinSide::right));
    // Both configurations must exist before the references below are bound to them.
    ASSERT_TRUE(notch.rightTicker().configuration());
    ASSERT_TRUE(notch.leftTicker().configuration());
    const TickerRenderer::Configuration& right = *notch.rightTicker().configuration();
    const TickerRenderer::Configuration& left = *notch.leftTicker().configuration();
    EXPECT_EQ(right.mode, TickerMode::pinned);
    EXPECT_EQ(right.pinnedID, "race-1");
    EXPECT_EQ(right.alignment, Alignment::centre);
    EXPECT_TRUE(right.allowsCompactText && right.showsDetail);
    EXPECT_EQ(left.mode, TickerMode::page);
    // The paging lane is given the pin as well, although it does not hold the item itself.
    EXPECT_EQ(left.pinnedID, "race-1");
    EXPECT_EQ(left.alignment, Alignment::trailing);
    // The left wing from 500 to 650, less 10 at its outer end and 8 beside the notch.
    EXPECT_EQ(left.layout, TickerRenderer::Configuration::Layout::line(Rect(510, 400, 132, 32)));
    // Re-presented at once: the lanes show and move, the band neither.
    EXPECT_EQ(notch.bandTicker().layer()->opacity(), 0);
    EXPECT_EQ(notch.leftTicker().layer()->opacity(), 1);
    EXPECT_EQ(notch.rightTicker().layer()->opacity(), 1);
    EXPECT_TRUE(notch.bandTicker().isPaused());
    EXPECT_FALSE(notch.leftTicker().isPaused());
    EXPECT_FALSE(notch.rightTicker().isPaused());
}

} // namespace
} // namespace corvane
