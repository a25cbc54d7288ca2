/*
 * Checks how a scripted demo turns the time on a test-controlled clock into fetch results. The
 * fixture writes the scripts to a folder, provider() builds on that folder and clock, at() moves
 * the clock, and syncWait runs a fetch whose ids are compared in order. The scripts are read by a
 * fetch, not at construction, and stay in memory once a load succeeds, so a test that spoils a
 * file must do so before the first successful fetch.
 */
#include "sports/demo/DemoProvider.h"

#include "sports/catalog/FollowCatalog.h"
#include "sports/providers/ProviderIdentity.h"
#include "sports/providers/SportsSource.h"
#include "tests/sports/demo/DemoFixtures.h"
#include "tests/support/AsyncTest.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>

namespace corvane {
namespace {

using testing::ScriptFolder;
using testing::syncWait;

// Keeps order and repeats, so comparing two id lists checks sorting and duplicates as well as
// which events were chosen.
std::vector<std::string> ids(const std::vector<SportEvent>& events) {
    std::vector<std::string> out;
    for (const auto& event : events)
        out.push_back(event.id);
    return out;
}

std::vector<std::string> ids(const std::vector<Standings>& tables) {
    std::vector<std::string> out;
    for (const auto& table : tables)
        out.push_back(table.id);
    return out;
}

// The hand-made demo of the timeline tests in a folder of its own, on a clock the
// test sets.
class DemoProviderTest : public ::testing::Test {
protected:
    // In these scripts a loop lasts 1200 seconds; the cricket chase starts at second 0, the tennis
    // match at 100 and the race at 200.
    void SetUp() override { folder.write(testing::demoScripts()); }

    // The clock function captures the fixture, so a provider must not be used after its test ends.
    // It reads the clock when called, so a later at() also affects an existing provider.
    std::shared_ptr<DemoProvider> provider() {
        return std::make_shared<DemoProvider>(
            start, PollPolicy::constant(2), [this] { return Instant(clock.load()); }, folder.root);
    }
    // Takes seconds since start, not a step from the current time: at(250) followed by at(50)
    // moves the clock back.
    void at(double elapsed) { clock = start.secondsSinceReferenceDate() + elapsed; }

    const Instant start{7.5e8};
    std::atomic<double> clock{7.5e8};
    ScriptFolder folder;
};

TEST_F(DemoProviderTest, PresentsTheDemoIdentity) {
    const auto demo = provider();
    const ProviderIdentity& identity = ProviderIdentity::demo();
    EXPECT_EQ(demo->identity().id, SourceID("demo"));
    EXPECT_EQ(demo->identity().sports,
              (std::set<Sport>{Sport::cricket, Sport::f1, Sport::tennis, Sport::football}));
    EXPECT_EQ(demo->identity().capabilities.rawValue, 7);
    EXPECT_EQ(demo->identity().rateLimit, RateLimit::unlimited());
    EXPECT_EQ(demo->identity().attribution, std::nullopt);
    EXPECT_EQ(&demo->identity(), &identity);
    EXPECT_EQ(demo->pollPolicy(), PollPolicy::constant(2));
    EXPECT_EQ(demo->startedAt(), start);
    for (FetchKind kind : {FetchKind::live, FetchKind::upcoming, FetchKind::reference})
        EXPECT_EQ(demo->requests(kind), 1);
}

TEST_F(DemoProviderTest, WithoutFollowsEverythingIsSplitByStatus) {
    const auto demo = provider();
    // The chase and the match are over, the race is still to come.
    at(150);
    // Nothing is being played at second 150, yet three events come back: fetchLive covers finished
    // events as well as running ones. The chase ended at 2, the match at 100 + 2 = 102, and the
    // classic is a past result.
    EXPECT_EQ(ids(syncWait(demo->fetchLive({}))),
              (std::vector<std::string>{"demo:cup-final#1", "demo:open-final#1", "demo:classic"}));
    // demo:soon was due at second 50, but no replay moves it on, so it stays scheduled and still
    // counts as upcoming.
    EXPECT_EQ(ids(syncWait(demo->fetchUpcoming({}))),
              (std::vector<std::string>{"demo:gp#1", "demo:derby", "demo:soon"}));
    EXPECT_EQ(ids(syncWait(demo->fetchStandings({}))), (std::vector<std::string>{"demo:drivers#1"}));

    // Each fetch takes its own snapshot at the clock's time.
    at(1200 + 250);
    // Second 1450 is 250 seconds into the second loop, hence the suffix #2. The race has been
    // running for 250 - 200 = 50 seconds and has moved from the upcoming list to the live one.
    const auto live = syncWait(demo->fetchLive({}));
    EXPECT_EQ(ids(live), (std::vector<std::string>{"demo:cup-final#2", "demo:open-final#2", "demo:gp#2",
                                                   "demo:classic"}));
    EXPECT_EQ(live[2].updatedAt, start + 1200 + 250);
    EXPECT_EQ(ids(syncWait(demo->fetchUpcoming({}))), (std::vector<std::string>{"demo:derby", "demo:soon"}));
}

TEST_F(DemoProviderTest, FollowsChooseWhatIsReturned) {
    struct Row {
        const char* name;
        std::vector<Follow> follows;
        double elapsed;
        std::vector<std::string> live;
        std::vector<std::string> upcoming;
        std::vector<std::string> tables;
    };
    const Follow india("cricket.ind-men", Sport::cricket, Follow::Kind::team, "India", false, {"IND"});
    // The follow holds "sin" while the player's code in the events is "SIN". The rows below still
    // expect a match, so an exact comparison of those two codes would not be enough.
    const Follow sinner("tennis.sinner", Sport::tennis, Follow::Kind::player, "Jannik Sinner", false,
                        {"sin"});
    // The race lists VER and NOR but no XYZ. Its row expects the race and the table all the same:
    // for F1 the sport decides, not the code.
    const Follow anyDriver("f1.nobody", Sport::f1, Follow::Kind::player, "Nobody", false, {"XYZ"});
    const Follow arsenal("football.arsenal", Sport::football, Follow::Kind::team, "Arsenal", false, {"ARS"});
    // The cricket final is also in a competition called "Cup", but its row expects just the
    // football result, so the sport has to match along with the name.
    const Follow cup("football.cup", Sport::football, Follow::Kind::competition, "Cup", false, {"Cup"});
    const Row rows[] = {
        {"a cricket team", {india}, 250, {"demo:cup-final#1"}, {}, {}},
        {"a tennis player before the match", {sinner}, 50, {}, {"demo:open-final#1"}, {}},
        {"a tennis player during it", {sinner}, 101, {"demo:open-final#1"}, {}, {}},
        {"all tennis", {Follow::all(Sport::tennis)}, 250, {"demo:open-final#1"}, {}, {}},
        {"any F1 follow", {anyDriver}, 250, {"demo:gp#1"}, {}, {"demo:drivers#1"}},
        {"a football team", {arsenal}, 250, {}, {"demo:derby"}, {}},
        {"a football competition", {cup}, 250, {"demo:classic"}, {}, {}},
        {"all cricket", {Follow::all(Sport::cricket)}, 250, {"demo:cup-final#1"}, {"demo:soon"}, {}},
        {"two sports", {india, arsenal}, 250, {"demo:cup-final#1"}, {"demo:derby"}, {}},
    };
    const auto demo = provider();
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // The rows share one provider and the clock goes back from 250 to 50 after the first, so
        // results must follow the current time, not earlier fetches.
        at(row.elapsed);
        EXPECT_EQ(ids(syncWait(demo->fetchLive(row.follows))), row.live);
        EXPECT_EQ(ids(syncWait(demo->fetchUpcoming(row.follows))), row.upcoming);
        EXPECT_EQ(ids(syncWait(demo->fetchStandings(row.follows))), row.tables);
    }
}

TEST_F(DemoProviderTest, LoadFailuresFailEveryFetchUntilTheFilesLoad) {
    folder.remove("race");
    const auto demo = provider();
    // Generic because the fetches return different types. The call that makes the task is
    // evaluated before the try block, so the error has to come out of waiting for the task.
    const auto expectMissingRace = [](auto task) {
        try {
            syncWait(std::move(task));
            ADD_FAILURE() << "fetched without race.json";
        } catch (const DemoScripts::LoadError& error) {
            EXPECT_EQ(error, DemoScripts::LoadError::missing("race"));
        }
    };
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        expectMissingRace(demo->fetchLive({}));
        expectMissingRace(demo->fetchUpcoming({}));
        expectMissingRace(demo->fetchStandings({}));
    }

    // A broken file fails the same way, with its own error.
    folder.write("race", std::string("[]"));
    EXPECT_THROW(syncWait(demo->fetchLive({})), DemoScripts::LoadError);

    // The provider made while the file was missing is still in use: the fetch after a repair has
    // to read the folder anew.
    folder.write("race", testing::demoScripts().race.toJson());
    EXPECT_EQ(syncWait(demo->fetchStandings({})).size(), 1u);

    // Once loaded the scripts are kept: the files are not read again.
    std::filesystem::remove_all(folder.root);
    EXPECT_EQ(syncWait(demo->fetchStandings({})).size(), 1u);
    EXPECT_EQ(ids(syncWait(demo->fetchUpcoming({}))),
              (std::vector<std::string>{"demo:open-final#1", "demo:gp#1", "demo:derby", "demo:soon"}));
}

// A script a replay could not run on fails the fetches like a missing file, and
// the fixed file is read on the next fetch.
TEST_F(DemoProviderTest, ScriptsAReplayCannotRunFailTheFetchesUntilFixed) {
    // Two files end up broken at once. The manifest's error must come first, and the cricket error
    // shows once the manifest is repaired.
    DemoScripts broken = testing::demoScripts();
    broken.manifest.loopLength = 0;
    folder.write("manifest", broken.manifest.toJson());
    broken.cricket.batters.pop_back();
    folder.write("cricket", broken.cricket.toJson());

    const auto demo = provider();
    const auto expectInvalid = [](auto task, const DemoScripts::LoadError& expected) {
        try {
            syncWait(std::move(task));
            ADD_FAILURE() << "fetched from a script that cannot be replayed";
        } catch (const DemoScripts::LoadError& error) {
            EXPECT_EQ(error, expected);
        }
    };
    const auto zeroLoop =
        DemoScripts::LoadError::invalid("manifest", "loopLength must be a finite number greater than 0");
    expectInvalid(demo->fetchLive({}), zeroLoop);
    expectInvalid(demo->fetchStandings({}), zeroLoop);

    folder.write("manifest", testing::demoScripts().manifest.toJson());
    expectInvalid(demo->fetchUpcoming({}),
                  DemoScripts::LoadError::invalid("cricket", "batters must name at least two batters"));

    folder.write("cricket", testing::demoScripts().cricket.toJson());
    at(150);
    EXPECT_EQ(ids(syncWait(demo->fetchLive({}))),
              (std::vector<std::string>{"demo:cup-final#1", "demo:open-final#1", "demo:classic"}));
}

TEST_F(DemoProviderTest, ServedThroughTheSportsSource) {
    const auto demo = provider();
    at(250);
    const SportsSource source(demo, {});
    EXPECT_EQ(source.id(), SourceID("demo"));
    // With no follows nothing is filtered out. The live list, the upcoming list and the table are
    // joined in that order.
    const auto items = syncWait(source.fetch(FetchPlan::everything()));
    std::vector<std::string> got;
    for (const auto& item : items)
        got.push_back(item->id());
    EXPECT_EQ(got, (std::vector<std::string>{"demo:cup-final#1", "demo:open-final#1", "demo:gp#1",
                                             "demo:classic", "demo:derby", "demo:soon", "demo:drivers#1"}));
}

TEST_F(DemoProviderTest, SearchLooksThroughTheWholeCatalogue) {
    const auto demo = provider();
    std::vector<EntityResult> all;
    for (Sport sport : allSports) {
        const auto& entries = FollowCatalog::entries(sport);
        all.insert(all.end(), entries.begin(), entries.end());
    }
    // The expected value is FollowCatalog::search over the joined entries, so this pins which
    // entries are searched and leaves the ranking to the catalogue.
    for (const char* query : {"sin", "Man", "ind", "  ars ", "", "zzz"}) {
        SCOPED_TRACE(query);
        EXPECT_EQ(syncWait(demo->searchEntities(query)), FollowCatalog::search(query, all));
    }
    const auto found = syncWait(demo->searchEntities("sin"));
    ASSERT_FALSE(found.empty());
    EXPECT_EQ(found.front().id, "tennis.sinner");
    EXPECT_FALSE(demo->identity().capabilities.contains(ProviderCapabilities::search));
}

// A null clock must be refused by the constructor, not at the first fetch that needs the time.
TEST(DemoProvider, NeedsAClock) {
    EXPECT_THROW(DemoProvider(Instant(0), PollPolicy::constant(2), nullptr), std::invalid_argument);
}

} // namespace
} // namespace corvane
