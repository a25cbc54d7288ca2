/*
 * Tests the search for teams and players to follow, from typed text to shown results. A new query
 * starts a wait on a hand-driven timer; when it runs out, the built-in catalogue is searched at
 * once and the Formula 1 grid is requested from the provider if it is not loaded. The grid's
 * outcome arrives through a hand-driven main executor, and the current query is then searched
 * again with the grid included. Tests therefore advance the timers first and call settle()
 * afterwards.
 */
#include "app/following/FollowSearch.h"

#include "app/following/FollowList.h"
#include "engine/http/SourceError.h"
#include "sports/catalog/FollowCatalog.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ManualMainExecutor.h"
#include "tests/support/ManualTimerService.h"
#include "tests/support/ReplyGate.h"
#include "tests/support/sports/FakeScoreProvider.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace corvane {
namespace {

using Field = FollowSearch::Field;
using Operation = testing::FakeScoreProvider::Operation;
using Kind = Follow::Kind;

// The three entries match "ind" in different ways: this one by its code, the team by the start of
// its name, and the other driver just by the detail text.
const EntityResult indyDriver("f1.indy", Sport::f1, Kind::player, "Indy Driver", "Team Indigo", {"IND"});
const EntityResult indigoTeam("f1.indigo", Sport::f1, Kind::team, "Indigo GP", std::nullopt, {"IGP"});
const EntityResult otherDriver("f1.other", Sport::f1, Kind::player, "Other Driver", "Team Indigo", {"OTH"});
const std::vector<EntityResult> grid{indigoTeam, indyDriver, otherDriver};

std::vector<std::string> ids(const std::vector<EntityResult>& results) {
    std::vector<std::string> out;
    for (const auto& result : results)
        out.push_back(result.id);
    return out;
}

class FollowSearchTest : public ::testing::Test {
protected:
    // The provider gets its results before the search exists, so even the first load finds them.
    // Observing from the start lets changes record each notification in order.
    FollowSearchTest() {
        f1->setSearchResults(grid);
        search = std::make_unique<FollowSearch>(f1, main, timers);
        observation = search->observe([this](Field field) { changes.push_back(field); });
    }

    // Delivers the grid load's outcome on "the main thread".
    void settle() {
        // The outcome is posted from outside the test's control, so wait for it before draining. A
        // failed assertion here ends settle() only, and the test goes on after the call.
        ASSERT_TRUE(main->waitForTasks());
        main->drain();
    }
    // Counts every searchable call recorded by the provider; in these tests those are the grid
    // loads.
    size_t gridLoads() const { return f1->calls().size(); }
    size_t resultChanges() const {
        return static_cast<size_t>(std::count(changes.begin(), changes.end(), Field::results));
    }

    // The timers, the executor and the provider are declared before search, so they are destroyed
    // after it.
    testing::ManualTimerService timers;
    std::shared_ptr<testing::ManualMainExecutor> main = std::make_shared<testing::ManualMainExecutor>();
    std::shared_ptr<testing::FakeScoreProvider> f1 = std::make_shared<testing::FakeScoreProvider>();
    std::unique_ptr<FollowSearch> search;
    Subscription observation;
    std::vector<Field> changes;
};

// Each new text restarts the wait of 0.2 seconds. After 0.49 seconds in all, just 0.19 have passed
// since the last text, so nothing has run; the final 0.01 completes the wait.
TEST_F(FollowSearchTest, ABurstOfTypingSearchesOnceForItsLastText) {
    search->setQuery("ind");
    timers.advance(0.15);
    search->setQuery("indi");
    timers.advance(0.15);
    search->setQuery("india");
    timers.advance(0.19);
    EXPECT_TRUE(search->results().empty());
    EXPECT_EQ(gridLoads(), 0u);
    // Of three waits started, one is left: a new text cancels the wait before it.
    EXPECT_EQ(timers.count(), 1u);

    timers.advance(0.01);
    EXPECT_EQ(ids(search->results()),
              (std::vector<std::string>{"cricket.ind-men", "cricket.ipl", "football.isl"}));
    EXPECT_EQ(resultChanges(), 1u);
    settle(); // the first search asked for the grid
    EXPECT_EQ(gridLoads(), 1u);
    // The empty query asks for the whole grid, which is then matched against the text here and not
    // by the provider.
    EXPECT_EQ(f1->calls().front().query, "");
    EXPECT_EQ(std::count(changes.begin(), changes.end(), Field::query), 3);

    // The same text again: no wait, no search.
    search->setQuery("india");
    EXPECT_EQ(timers.count(), 0u);
}

// An empty text goes through the same wait as any other, so the old results stay up for the first
// 0.1 seconds and go after the second.
TEST_F(FollowSearchTest, ClearingTheQueryClearsTheResultsAfterTheWait) {
    search->setQuery("arsenal");
    timers.advance(FollowSearch::debounceDelay);
    EXPECT_EQ(ids(search->results()), std::vector<std::string>{"football.arsenal"});
    search->setQuery("");
    timers.advance(0.1);
    EXPECT_FALSE(search->results().empty());
    timers.advance(0.1);
    EXPECT_TRUE(search->results().empty());
}

TEST_F(FollowSearchTest, KeepsTheTwelveBestOfAWideMatch) {
    // Twelve cricket teams "(men)", two Manchester clubs, Real Madrid.
    const std::string query = "m";
    // Built sport by sport in the offered order, so that equally good matches come in the same
    // order as in the search under test.
    std::vector<EntityResult> pool;
    for (const Sport sport : FollowList::offered)
        for (const auto& entry : FollowCatalog::entries(sport))
            pool.push_back(entry);
    const std::vector<EntityResult> everything = FollowCatalog::search(query, pool);
    // The cut can only be seen if there are more matches than the limit.
    ASSERT_GT(everything.size(), FollowSearch::resultLimit);

    search->setQuery(query);
    timers.advance(FollowSearch::debounceDelay);
    EXPECT_EQ(search->results(), std::vector<EntityResult>(everything.begin(), everything.begin() + 12));
}

TEST_F(FollowSearchTest, TheLoadedGridJoinsTheResultsAfterTheCatalogueInEachClass) {
    search->setQuery("ind");
    timers.advance(FollowSearch::debounceDelay);
    EXPECT_EQ(ids(search->results()),
              (std::vector<std::string>{"cricket.ind-men", "cricket.ipl", "football.isl", "cricket.wi-men"}));
    // No timer is advanced here: the arrival of the grid alone repeats the search for the text
    // still in place.
    settle();
    EXPECT_EQ(search->grid(), grid);
    // First code equal, name beginning, a word of the name beginning, the
    // detail: the catalogue's entries before the grid's in each class.
    EXPECT_EQ(ids(search->results()),
              (std::vector<std::string>{"cricket.ind-men", "f1.indy", "cricket.ipl", "football.isl",
                                        "f1.indigo", "cricket.wi-men", "f1.other"}));
    EXPECT_EQ(gridLoads(), 1u);

    // Loaded: neither loadGrid() nor a search asks again.
    search->loadGrid();
    search->setQuery("indigo");
    timers.advance(FollowSearch::debounceDelay);
    EXPECT_EQ(ids(search->results()), (std::vector<std::string>{"f1.indigo", "f1.indy", "f1.other"}));
    // An empty executor shows that no further load has delivered or queued an outcome.
    EXPECT_EQ(main->pendingCount(), 0u);
    EXPECT_EQ(gridLoads(), 1u);
}

TEST_F(FollowSearchTest, AGridArrivingForABlankQueryChangesNoResults) {
    search->loadGrid();
    search->loadGrid(); // in flight: nothing more
    settle();
    EXPECT_EQ(gridLoads(), 1u);
    EXPECT_EQ(search->grid(), grid);
    EXPECT_TRUE(search->results().empty());
    // With a blank query there is nothing to search again, so observers hear of the grid and not
    // of the results.
    EXPECT_EQ(changes, std::vector<Field>{Field::grid});
}

// A failure affects only the grid. The problem stays visible until a later load succeeds, and a
// new search, not a timer of its own, brings that load about.
TEST_F(FollowSearchTest, AFailedGridLoadShowsTheProblemAndTheNextSearchTriesAgain) {
    testing::LogCapture log;
    f1->setError(Operation::searchEntities, std::make_exception_ptr(SourceError::http(503)));
    search->setQuery("sinner");
    timers.advance(FollowSearch::debounceDelay);
    settle();
    EXPECT_EQ(search->problem(), std::string(FollowSearch::gridProblem));
    EXPECT_EQ(log.messages(LogCategory::app),
              std::vector<std::string>{"F1 grid: " + SourceError::http(503).description()});
    EXPECT_EQ(log.records().back().level, LogLevel::error);
    // The catalogue search goes on without the grid.
    EXPECT_EQ(ids(search->results()), std::vector<std::string>{"tennis.sinner"});

    // A new query leaves the problem shown; its search loads again.
    search->setQuery("sin");
    EXPECT_TRUE(search->problem());
    // Removes the scripted failure before the wait ends, so the second load succeeds.
    f1->setError(Operation::searchEntities, nullptr);
    timers.advance(FollowSearch::debounceDelay);
    settle();
    EXPECT_EQ(gridLoads(), 2u);
    EXPECT_FALSE(search->problem());
    EXPECT_EQ(search->grid(), grid);
}

// A reply with no entries is no error, but it does not count as loaded, so the next search asks
// again. The search repeated on the grid's arrival must not ask, or each empty reply would start
// the next load without end.
TEST_F(FollowSearchTest, AnEmptyGridCountsAsNotLoaded) {
    f1->setSearchResults({});
    search->loadGrid();
    settle();
    EXPECT_TRUE(search->grid().empty());
    EXPECT_FALSE(search->problem());
    search->setQuery("a");
    timers.advance(FollowSearch::debounceDelay);
    settle();
    EXPECT_EQ(gridLoads(), 2u);
    // The search that the second empty grid brings starts no third load.
    EXPECT_FALSE(main->waitForTasks(1, std::chrono::milliseconds(200)));
    EXPECT_EQ(gridLoads(), 2u);
}

TEST_F(FollowSearchTest, AGoneSearchRunsNoWaitingSearchAndDropsALateGrid) {
    auto gate = std::make_shared<testing::ReplyGate>();
    f1->holdCalls(gate);
    search->loadGrid();
    // Makes sure the call is really held at the gate, and so in flight, before the search is
    // destroyed.
    ASSERT_TRUE(gate->waitForWaiting(1));
    search->setQuery("india");
    EXPECT_EQ(timers.count(), 1u);

    observation.reset();
    // Destroying the search must cancel the waiting timer, which the count of 0 below confirms.
    search.reset();
    EXPECT_EQ(timers.count(), 0u);
    gate->open();
    ASSERT_TRUE(main->waitForTasks());
    // The outcome is still posted and its task still runs, so that task must cope with the search
    // being gone.
    EXPECT_EQ(main->drain(), 1u); // the grid's outcome, dropped
}

} // namespace
} // namespace corvane
