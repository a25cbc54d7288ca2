/*
 * Checks how a folder of JSON scripts becomes typed records, and how loading fails. A file can be
 * missing, malformed when it does not decode, or invalid when it decodes but a replay could not
 * run on it. The failure tests mostly copy the shipped files to a fresh folder, spoil one and
 * compare the whole LoadError. The rules behind the invalid kind are also tested directly, through
 * problem() on records made in code, where a returned text is the complaint and nullopt means
 * accepted.
 */
#include "sports/demo/DemoScripts.h"

#include "tests/sports/demo/DemoFixtures.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>

namespace corvane {
namespace {

using testing::ScriptFolder;
using LoadError = DemoScripts::LoadError;

template <class T>
T decode(const char* json) {
    return decodeJson<T>(json);
}

// Loading `folder` must fail with `expected`.
void expectLoadError(const ScriptFolder& folder, const LoadError& expected) {
    // Catches LoadError alone: an exception of another type escapes and fails the test by itself.
    // A load that succeeds is reported by ADD_FAILURE, since the comparison in the handler would
    // then not run.
    try {
        DemoScripts::load(folder.root);
        ADD_FAILURE() << "loaded, expected " << expected.what();
    } catch (const LoadError& error) {
        EXPECT_EQ(error, expected) << error.what();
    }
}

TEST(DemoScripts, RecordsDecodeOptionalFieldsAsNone) {
    EXPECT_EQ(decode<DemoTeam>(R"({"id":"a","name":"A","code":"AAA"})").country, std::nullopt);
    EXPECT_EQ(decode<DemoTeam>(R"({"id":"a","name":"A","code":"AAA","country":null})").country, std::nullopt);
    // A key the record does not know, here "extra", is ignored instead of refused.
    EXPECT_EQ(decode<DemoTeam>(R"({"id":"a","name":"A","code":"AAA","country":"IN","extra":1})"),
              (DemoTeam{"a", "A", "AAA", "IN"}));

    const auto upcoming = decode<FixturesDemoScript::Upcoming>(
        R"({"id":"x","sport":"tennis","competition":"Open","teams":[],"startsIn":60})");
    EXPECT_EQ(upcoming.stage, std::nullopt);
    EXPECT_EQ(upcoming.sport, Sport::tennis);

    // Decoding sets no fixed length for a set, so three numbers come through unchanged. The rule
    // about two numbers belongs to the later check, which reports invalid and not malformed.
    const auto state = decode<TennisDemoScript::State>(R"({"sets":[[1,2,9]],"server":1})");
    EXPECT_EQ(state.points, std::nullopt);
    EXPECT_EQ(state.sets, (std::vector<std::vector<int64_t>>{{1, 2, 9}}));

    const auto freeze = decode<RaceDemoScript::Frame>(R"({"at":600,"freeze":45})");
    // The fields not named here keep their defaults, so equality also proves that decoding left
    // them unset.
    EXPECT_EQ(freeze, (RaceDemoScript::Frame{.at = 600, .freeze = 45}));

    const auto step = decode<CricketDemoScript::Step>(R"({"at":1.5,"ball":"W","how":"lbw"})");
    EXPECT_EQ(step, (CricketDemoScript::Step{.at = 1.5, .ball = "W", .how = "lbw"}));
}

TEST(DemoScripts, ShippedScriptsLoadInFullAndRoundTrip) {
    const DemoScripts scripts = DemoScripts::load();
    EXPECT_GT(scripts.manifest.loopLength, 0);
    // Without these checks the round trip below could pass on scripts that had loaded with empty
    // lists.
    EXPECT_FALSE(scripts.cricket.timeline.empty());
    EXPECT_FALSE(scripts.tennis.timeline.empty());
    EXPECT_FALSE(scripts.race.timeline.empty());
    EXPECT_FALSE(scripts.fixtures.upcoming.empty());
    EXPECT_FALSE(scripts.fixtures.results.empty());

    // Everything a file holds is kept: writing the records back gives what was read.
    ScriptFolder folder;
    folder.write(scripts);
    // Compares records, not file text, so spacing and key order may differ from the shipped files.
    EXPECT_EQ(DemoScripts::load(folder.root), scripts);
}

TEST(DemoScripts, FirstMissingFileIsNamedAndLaterFilesAreNotRead) {
    // Files are read in the order of fileNames. With missing = 0 the manifest is gone and the
    // files after it hold "not json", yet the error must still be missing("manifest"). For the
    // last name the inner loop has nothing to break.
    for (size_t missing = 0; missing < DemoScripts::fileNames.size(); ++missing) {
        const std::string name(DemoScripts::fileNames[missing]);
        SCOPED_TRACE(name);
        ScriptFolder folder;
        folder.copyShipped();
        folder.remove(name);
        // Files after the missing one are broken: reading one would change the error.
        for (size_t later = missing + 1; later < DemoScripts::fileNames.size(); ++later)
            folder.write(DemoScripts::fileNames[later], std::string("not json"));
        expectLoadError(folder, LoadError::missing(name));
    }

    ScriptFolder empty;
    expectLoadError(empty, LoadError::missing("manifest"));
    EXPECT_STREQ(LoadError::missing("race").what(), "missing(\"race\")");
}

TEST(DemoScripts, UndecodableFileIsNamedWithTheDecodersDescription) {
    struct Row {
        const char* name;
        const char* file;
        std::function<void(Json&)> edit; // applied to the shipped file
        const char* description;
    };
    // A path joins keys with dots and writes array positions, counted from 0, as "Index n":
    // timeline[2].ball becomes timeline.Index 2.ball. A missing key is reported at the object that
    // lacks it, so the path ends at standings. "not valid JSON" also covers well-formed values the
    // field cannot take, such as 2.5 for an integer.
    const Row rows[] = {
        {"a ball given as a number", "cricket", [](Json& j) { j["timeline"][2]["ball"] = 4; },
         "wrong type at timeline.Index 2.ball"},
        {"an unknown sport", "fixtures", [](Json& j) { j["upcoming"][0]["sport"] = "golf"; },
         "not valid JSON at upcoming.Index 0.sport"},
        {"a missing key", "race", [](Json& j) { j["standings"].erase("next"); }, "missing next at standings"},
        {"a fractional integer", "tennis", [](Json& j) { j["bestOf"] = 2.5; }, "not valid JSON at bestOf"},
        {"a null required value", "manifest", [](Json& j) { j["raceOffset"] = nullptr; },
         "null at raceOffset"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        ScriptFolder folder;
        folder.copyShipped();
        Json json = ScriptFolder::shippedJson(row.file);
        row.edit(json);
        folder.write(row.file, json);
        expectLoadError(folder, LoadError::malformed(row.file, row.description));
    }

    ScriptFolder folder;
    folder.copyShipped();
    folder.write("tennis", std::string("{\"id\": "));
    try {
        DemoScripts::load(folder.root);
        ADD_FAILURE() << "loaded a truncated file";
    } catch (const LoadError& error) {
        EXPECT_EQ(error.kind(), LoadError::Kind::malformed);
        EXPECT_EQ(error.file(), "tennis");
        // Compares just the start of the text, because more detail may follow "not valid JSON".
        EXPECT_TRUE(std::string(error.what()).starts_with("malformed(\"tennis\", \"not valid JSON"))
            << error.what();
    }
}

// Scripts that decode but on which a replay would crash or loop forever are
// refused when loaded, naming the file.
TEST(DemoScripts, ScriptsAReplayCannotRunAreRefused) {
    struct Row {
        const char* name;
        const char* file;
        std::function<void(Json&)> edit;
        const char* problem;
    };
    // These edits rely on the shipped scripts: the second bowler is Pat Cummins, the tennis start
    // has at least two sets, and the first tennis step plays a point. Changing that content means
    // changing the rows as well.
    const Row rows[] = {
        {"a zero loop", "manifest", [](Json& j) { j["loopLength"] = 0; },
         "loopLength must be a finite number greater than 0"},
        {"a negative loop", "manifest", [](Json& j) { j["loopLength"] = -900; },
         "loopLength must be a finite number greater than 0"},
        {"one batter", "cricket", [](Json& j) { j["batters"].erase(1); },
         "batters must name at least two batters"},
        {"a bowler listed twice", "cricket", [](Json& j) { j["bowlers"].push_back(j["bowlers"][1]); },
         "bowler \"Pat Cummins\" is listed twice"},
        {"one player", "tennis", [](Json& j) { j["players"].erase(1); }, "players must name two players"},
        {"a set of one number", "tennis", [](Json& j) { j["start"]["sets"][1] = Json::array({6}); },
         "start.sets.Index 1 must hold two numbers"},
        {"points of one number", "tennis", [](Json& j) { j["start"]["points"] = Json::array({3}); },
         "start.points must hold two numbers"},
        {"a jump with an empty set", "tennis",
         [](Json& j) {
             // One set that holds no numbers, which is not the same as a list without sets. The
             // latter is accepted as long as no point is played on it.
             j["timeline"][0]["jump"] = Json{{"sets", Json::array({Json::array()})}, {"server", 0}};
         },
         "timeline.Index 0.jump.sets.Index 0 must hold two numbers"},
        {"no set while a point is played", "tennis", [](Json& j) { j["start"]["sets"] = Json::array(); },
         "timeline.Index 0 plays a point while no set is in progress"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        ScriptFolder folder;
        folder.copyShipped();
        Json json = ScriptFolder::shippedJson(row.file);
        row.edit(json);
        folder.write(row.file, json);
        expectLoadError(folder, LoadError::invalid(row.file, row.problem));
    }
    EXPECT_STREQ(LoadError::invalid("cricket", "one \"two\"").what(), R"(invalid("cricket", "one \"two\""))");

    // JSON has no infinity and the reader refuses a number too large for a double,
    // so only a manifest made in code can hold one.
    ScriptFolder folder;
    folder.copyShipped();
    folder.write("manifest", std::string(R"({"loopLength": 1e999, "cricketOffset": 0, "tennisOffset": 0,)"
                                         R"( "raceOffset": 0})"));
    expectLoadError(folder, LoadError::malformed("manifest", "not valid JSON"));
    // Comparisons with NaN are false, so a check written as "length <= 0" would let it through,
    // and infinity is greater than 0. The rule therefore has to test for finiteness too.
    for (double length : {std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN()})
        EXPECT_EQ((DemoManifest{length, 0, 0, 0}.problem()),
                  "loopLength must be a finite number greater than 0");
    EXPECT_EQ((DemoManifest{0.5, 0, 0, 0}.problem()), std::nullopt);
}

TEST(DemoScripts, TennisPointsNeedASetAtWhateverMomentTheyApply) {
    using Step = TennisDemoScript::Step;
    using State = TennisDemoScript::State;
    const State noSets{{}, 0, std::nullopt};
    const State oneSet{{{0, 0}}, 0, std::nullopt};
    struct Row {
        const char* name;
        State start;
        std::vector<Step> timeline;
        std::optional<std::string> problem;
    };
    // Steps count by their time, while the error names their place in the list. With a jump at 5
    // listed before a point at 2, the point is played on the start, which has no set, and the
    // message says Index 1. Within one step the jump applies before the point: a jump to one set
    // rescues the point, and a jump to no set spoils it.
    const Row rows[] = {
        {"no points at all", noSets, {{.at = 1, .status = "live"}}, std::nullopt},
        {"a jump to a set before the first point",
         noSets,
         {{.at = 1, .jump = oneSet}, {.at = 2, .point = "A"}},
         std::nullopt},
        {"a jump and a point in one step", noSets, {{.at = 1, .point = "A", .jump = oneSet}}, std::nullopt},
        {"a jump to no set with the point",
         oneSet,
         {{.at = 1, .point = "A", .jump = noSets}},
         "timeline.Index 0 plays a point while no set is in progress"},
        // Listed first but timed later: at t = 2 the point is played on the start.
        {"a jump that comes later than the point",
         noSets,
         {{.at = 5, .jump = oneSet}, {.at = 2, .point = "A"}},
         "timeline.Index 1 plays a point while no set is in progress"},
        // Before t = 5 the start holds; from t = 5 the jump to no set does.
        {"a later jump to no set",
         oneSet,
         {{.at = 5, .jump = noSets}, {.at = 2, .point = "A"}},
         "timeline.Index 1 plays a point while no set is in progress"},
        {"a jump to no set after the last point",
         oneSet,
         {{.at = 2, .point = "A"}, {.at = 5, .jump = noSets}},
         std::nullopt},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Starts from a complete script and replaces just the start and the timeline, so that a
        // complaint can be traced to those two.
        TennisDemoScript script = testing::tennisScript();
        script.start = row.start;
        script.timeline = row.timeline;
        EXPECT_EQ(script.problem(), row.problem);
    }
}

} // namespace
} // namespace corvane
