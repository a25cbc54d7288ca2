/*
 * Supplies the demo tests with small scripts and a temporary folder to store them in. The builders
 * return fresh values, so a test can change its copy freely, and demoScripts() combines them into
 * one complete set. ScriptFolder writes such a set, single files or the shipped scripts to disk
 * and deletes the folder when it goes out of scope.
 */
#pragma once

#include "engine/base/Json.h"
#include "engine/base/Resources.h"
#include "sports/demo/DemoScripts.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include <unistd.h>

namespace corvane {

// Readable failures for load errors.
inline void PrintTo(const DemoScripts::LoadError& error, std::ostream* out) {
    *out << error.what();
}

namespace testing {

// Small hand-made scripts; each test changes what it is about.

inline DemoTeam team(std::string code, std::string name) {
    // `code` is used twice and therefore copied, while the name can be moved. team("IND", "India")
    // gets the id "id.IND".
    return DemoTeam{"id." + code, std::move(name), code, std::nullopt};
}

// A chase of 120 balls: IND need 81 from 60 balls with two wickets down. Two
// bowlers take the overs in turn, starting with "Quick".
inline CricketDemoScript cricketScript() {
    CricketDemoScript s;
    s.id = "cup-final";
    s.competition = "Cup";
    s.stage = "Final";
    s.teams = {team("IND", "India"), team("AUS", "Australia")};
    s.ballsPerInnings = 120;
    s.firstInnings = {"AUS", 180, 6, 120};
    s.chase = {"IND", 100, 2, 60};
    s.batters = {{"Striker", 30, 20, 3, 1}, {"Partner", 10, 12, 1, 0}};
    // With a single batter left to come in, a second wicket already finds nobody.
    s.nextBatters = {"Third"};
    s.bowlers = {{"Quick", 12, 20, 1}, {"Spin", 6, 9, 0}};
    // The chase starts at 60 balls, a finished over, so "Quick" bowls six balls before "Spin"
    // takes over. The replay tests expect the last name in the list to bowl all later overs.
    s.overBowlers = {"Quick", "Spin"};
    return s;
}

// A "live" step at 0, then one ball a second from 1 on.
inline std::vector<CricketDemoScript::Step> liveThenBalls(const std::vector<std::string>& balls) {
    // The live step comes first because balls before it are not bowled. It also shifts the
    // indexes: ball i is step i + 1 and falls at second i + 1.
    std::vector<CricketDemoScript::Step> steps{{.at = 0, .status = "live"}};
    for (size_t i = 0; i < balls.size(); ++i)
        steps.push_back({.at = static_cast<double>(i + 1), .ball = balls[i]});
    return steps;
}

// Best of three, first set 0-0, player A serving.
inline TennisDemoScript tennisScript() {
    TennisDemoScript s;
    s.id = "open-final";
    s.competition = "Open";
    s.competitionCode = "OPN";
    s.stage = "Final";
    s.players = {team("SIN", "Jannik Sinner"), team("ALC", "Carlos Alcaraz")};
    s.bestOf = 3;
    s.start = {{{0, 0}}, 0, std::nullopt};
    return s;
}

// One point a second from 1 on, in the order of `winners` ("A" or "B").
inline std::vector<TennisDemoScript::Step> pointSteps(std::string_view winners, double from = 1) {
    // The first point falls at `from` itself, so "AA" gives steps at 1 and 2. Unlike the cricket
    // steps, no "live" step is put in front.
    std::vector<TennisDemoScript::Step> steps;
    for (char c : winners)
        steps.push_back({.at = from++, .point = std::string(1, c)});
    return steps;
}

inline RaceDemoScript raceScript() {
    RaceDemoScript s;
    s.id = "gp";
    s.competition = "Grand Prix";
    s.competitionCode = "GPX";
    s.totalLaps = 50;
    s.drivers = {team("VER", "Max Verstappen"), team("NOR", "Lando Norris")};
    s.standings.id = "drivers";
    s.standings.title = "Drivers";
    // Both tables list the lower points first (100 before 110, 128 before 135), so keeping list
    // order and ranking by points give different results.
    s.standings.before = {{"NOR", "Lando Norris", 100}, {"VER", "Max Verstappen", 110}};
    s.standings.after = {{"VER", "Max Verstappen", 128}, {"NOR", "Lando Norris", 135}};
    s.standings.next = {"NXT", "Next Grand Prix", 48};
    return s;
}

inline std::vector<RaceDemoScript::Entry> raceOrder(const std::vector<std::string>& drivers) {
    std::vector<RaceDemoScript::Entry> order;
    // The leader has no gap. The others are 1.5 further back per place, so the third driver gets
    // 3.0.
    for (size_t i = 0; i < drivers.size(); ++i)
        order.push_back(
            {drivers[i], i == 0 ? std::nullopt : std::optional<double>(1.5 * static_cast<double>(i))});
    return order;
}

// A 1200 s loop: the chase from 0 (won at 3 s), the match from 100 (won at 2 s),
// the race from 200 (finished at 900 s, frozen from 300 to 330).
inline DemoScripts demoScripts() {
    DemoScripts scripts;
    scripts.manifest = {1200, 0, 100, 200};

    scripts.cricket = cricketScript();
    scripts.cricket.chase = {"IND", 175, 5, 110};
    scripts.cricket.timeline = liveThenBalls({"1", "6", "wd"});

    scripts.tennis = tennisScript();
    // Player A leads 6-4, 5-3 and two points to none, so the two points below win the game, the
    // set and the best-of-three match.
    scripts.tennis.start = {{{6, 4}, {5, 3}}, 0, std::vector<int64_t>{2, 0}};
    scripts.tennis.timeline = pointSteps("AA");

    scripts.race = raceScript();
    // The lap step at 310 falls inside the freeze. The last step swaps the order, so NOR finishes
    // ahead of VER.
    scripts.race.timeline = {
        {.at = 0, .lap = 1, .order = raceOrder({"VER", "NOR"})},
        {.at = 300, .freeze = 30},
        {.at = 310, .lap = 2},
        {.at = 900, .order = raceOrder({"NOR", "VER"}), .finished = true},
    };

    // The fixture at 3600 stands before the one at 50, so list order is not time order. The second
    // one also has no stage and no teams.
    scripts.fixtures.upcoming = {
        {"derby", Sport::football, "League", "Round 3", {team("ARS", "Arsenal")}, 3600},
        {"soon", Sport::cricket, "Series", std::nullopt, {}, 50},
    };
    scripts.fixtures.results = {
        {"classic", "Cup", {team("LIV", "Liverpool"), team("MUN", "United")}, 2, 1, 7200},
    };
    return scripts;
}

// A folder of its own holding Demo/<name>.json files, removed afterwards.
class ScriptFolder {
public:
    ScriptFolder() {
        // Works while a test is running, since gtest has no current test info otherwise. The
        // process id keeps parallel runs apart, but two folders in one test would get the same
        // path and the second would wipe the first.
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        root = std::filesystem::temp_directory_path() / ("corvane-demo-" + std::to_string(::getpid()) + "-" +
                                                         info->test_suite_name() + "-" + info->name());
        // Clears what an earlier run with the same process id may have left behind.
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root / "Demo");
    }
    ~ScriptFolder() { std::filesystem::remove_all(root); }
    // A copy would delete the folder while the other object still used it.
    ScriptFolder(const ScriptFolder&) = delete;
    ScriptFolder& operator=(const ScriptFolder&) = delete;

    std::filesystem::path file(std::string_view name) const {
        return root / "Demo" / (std::string(name) + ".json");
    }
    void write(std::string_view name, const std::string& bytes) const {
        // The bytes go out unchecked, so a test can store broken JSON. Truncating leaves no tail
        // of a longer file behind.
        std::ofstream(file(name), std::ios::binary | std::ios::trunc) << bytes;
    }
    void write(std::string_view name, const Json& json) const { write(name, json.dump(2)); }
    // Removing a file that does not exist is no error.
    void remove(std::string_view name) const { std::filesystem::remove(file(name)); }
    void write(const DemoScripts& scripts) const {
        // Replaces the whole set. To test one bad or missing file, call this first and then
        // overwrite or remove that file.
        write("manifest", scripts.manifest.toJson());
        write("cricket", scripts.cricket.toJson());
        write("tennis", scripts.tennis.toJson());
        write("race", scripts.race.toJson());
        write("fixtures", scripts.fixtures.toJson());
    }

    // The five files as shipped with the program.
    void copyShipped() const {
        // Overwriting is asked for because copy_file otherwise fails on an existing file, for
        // instance after write().
        for (auto name : DemoScripts::fileNames)
            std::filesystem::copy_file(shippedFile(name), file(name),
                                       std::filesystem::copy_options::overwrite_existing);
    }
    static Json shippedJson(std::string_view name) {
        std::ifstream in(shippedFile(name), std::ios::binary);
        return parseJson(std::string(std::istreambuf_iterator<char>(in), {}));
    }
    static std::filesystem::path shippedFile(std::string_view name) {
        // A missing script throws with its name, which fails the test right there instead of
        // passing an empty path on.
        const auto path = Resources::locate("Demo/" + std::string(name) + ".json");
        if (!path)
            throw std::runtime_error("shipped demo script missing: " + std::string(name));
        return *path;
    }

    // The folder above "Demo", not "Demo" itself; file() adds that part.
    std::filesystem::path root;
};

} // namespace testing
} // namespace corvane
