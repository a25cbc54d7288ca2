/*
 * Tests a key-value settings store kept in a JSON file, both through its typed reads and by
 * looking at the file itself. Writes reach the file before observers are told, so many tests open
 * a second store on the same path to see what was really saved. Temporary folders keep the tests
 * apart, and captured log lines show how unreadable or unwritable files are reported. The later
 * tests change the file behind the store's back and reload it, and the last one lets several
 * threads write at once.
 */
#include "platform/defaults/DefaultsStore.h"

#include "tests/support/LogCapture.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <barrier>
#include <cmath>
#include <limits>
#include <thread>

namespace corvane {
namespace {

using testing::LogCapture;
using testing::TemporaryFolder;
using Data = DefaultsStore::Data;

class DefaultsStoreTest : public ::testing::Test {
protected:
    // Lies in a subfolder that does not exist at first, so the first write of a store has to
    // create it.
    std::filesystem::path file() const { return folder / "Corvane/settings.json"; }
    Json fileJson() const { return parseJson(folder.read("Corvane/settings.json")); }

    // Every key the store's observers were told of, in order.
    std::vector<std::string> heard;
    // The caller must keep the returned subscription, since observing ends with it.
    Subscription record(DefaultsStore& store, std::vector<std::string> keys) {
        return store.observe(std::move(keys), [this](const std::string& key) { heard.push_back(key); });
    }

    TemporaryFolder folder;
};

TEST_F(DefaultsStoreTest, EveryTypeReadsBackAfterARestart) {
    // Holds all 256 byte values, including zero and those that are not valid UTF-8, which a JSON
    // string could not carry as they are.
    std::string bytes;
    for (int b = 0; b < 256; ++b)
        bytes += static_cast<char>(b);
    {
        // The block ends this store's life before the next one opens the file, so the reads below
        // cannot come from its memory.
        DefaultsStore store(file());
        store.set("text", std::string("héllo"));
        store.set("number", 12.5);
        store.set("flag", false);
        store.set("list", std::vector<std::string>{"a", "b"});
        store.set("map", std::map<std::string, double>{{"x", 1.5}, {"y", -2}});
        store.set("data", Data{bytes});
        store.set("empty", Data{""});
    }
    const DefaultsStore store(file());
    EXPECT_EQ(store.string("text"), "héllo");
    EXPECT_EQ(store.number("number"), 12.5);
    EXPECT_EQ(store.boolean("flag"), false);
    EXPECT_EQ(store.stringList("list"), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(store.numberMap("map"), (std::map<std::string, double>{{"x", 1.5}, {"y", -2}}));
    EXPECT_EQ(store.data("data"), Data{bytes});
    // Empty data is a value of its own and must not read back as missing.
    EXPECT_EQ(store.data("empty"), Data{""});
    EXPECT_EQ(store.string("missing"), std::nullopt);

    // The file is plain JSON a person can read, data in base64.
    const Json json = fileJson();
    EXPECT_EQ(json["text"], "héllo");
    EXPECT_EQ(json["list"], Json::array({"a", "b"}));
    // Data is wrapped in an object with the single member "data", which tells it apart from a
    // plain text.
    EXPECT_EQ(json["empty"], (Json{{"data", ""}}));
    // The first six bytes, 0 to 5, are 48 bits and so fill eight base64 characters: 0, 1, 2 give
    // "AAEC" and 3, 4, 5 give "AwQF".
    EXPECT_EQ(json["data"]["data"].get<std::string>().substr(0, 8), "AAECAwQF");
    // Only the file itself: no temporary file is left behind.
    EXPECT_EQ(folder.names("Corvane"), std::vector<std::string>{"settings.json"});
}

TEST_F(DefaultsStoreTest, DataOfEveryLengthSurvivesTheBase64Form) {
    DefaultsStore store(file());
    const std::string sample = "\xFF\x00\x10 any bytes";
    for (size_t length = 0; length <= sample.size(); ++length) {
        SCOPED_TRACE(length);
        store.set("data", Data{sample.substr(0, length)});
        // Read through a new store, so the value has been through the file and not just through
        // memory.
        EXPECT_EQ(DefaultsStore(file()).data("data"), Data{sample.substr(0, length)});
    }
}

TEST_F(DefaultsStoreTest, TypedReadsAcceptOnlyTheirOwnType) {
    folder.write("Corvane/settings.json", R"({
        "text": "5", "whole": 5, "flag": true, "list": ["a"], "mixed": ["a", 1],
        "map": {"a": 1}, "mixedMap": {"a": 1, "b": "2"}, "data": {"data": "QQ=="},
        "badData": {"data": "Q!=="}, "dataAndMore": {"data": "QQ==", "x": 1}, "null": null
    })");
    const DefaultsStore store(file());
    // JSON written by hand may hold a whole number without a decimal point; it still reads as a
    // number.
    EXPECT_EQ(store.number("whole"), 5.0);
    EXPECT_EQ(store.stringList("list"), std::vector<std::string>{"a"});
    EXPECT_EQ(store.numberMap("map"), (std::map<std::string, double>{{"a", 1}}));
    // "QQ==" is base64 for the single byte 0x41, the letter A.
    EXPECT_EQ(store.data("data"), Data{"A"});
    struct Row {
        const char* key;
        bool text, number, flag, list, map, data;
    };
    // One wrong element spoils a whole list or map: "mixed" and "mixedMap" read as nothing rather
    // than as their good part. Data needs valid base64 and no second member, so "badData" and
    // "dataAndMore" fail as well. The text "5" is not turned into a number.
    const Row rows[] = {
        {"text", true, false, false, false, false, false},
        {"whole", false, true, false, false, false, false},
        {"flag", false, false, true, false, false, false},
        {"list", false, false, false, true, false, false},
        {"mixed", false, false, false, false, false, false},
        {"map", false, false, false, false, true, false},
        {"mixedMap", false, false, false, false, false, false},
        {"data", false, false, false, false, false, true},
        {"badData", false, false, false, false, false, false},
        {"dataAndMore", false, false, false, false, false, false},
        {"null", false, false, false, false, false, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.key);
        EXPECT_EQ(store.string(row.key).has_value(), row.text);
        EXPECT_EQ(store.number(row.key).has_value(), row.number);
        EXPECT_EQ(store.boolean(row.key).has_value(), row.flag);
        EXPECT_EQ(store.stringList(row.key).has_value(), row.list);
        EXPECT_EQ(store.numberMap(row.key).has_value(), row.map);
        EXPECT_EQ(store.data(row.key).has_value(), row.data);
        // Presence does not depend on type: even the null member is there, though no typed read
        // accepts it.
        EXPECT_TRUE(store.contains(row.key));
    }
}

TEST_F(DefaultsStoreTest, MembersOfOtherShapesAreKeptWhenTheFileIsRewritten) {
    folder.write("Corvane/settings.json",
                 R"({"later": {"nested": [1, {"a": null}]}, "nothing": null, "x": 1})");
    DefaultsStore store(file());
    // Changing one member rewrites the file, which is where a member the store has no type for
    // could get lost.
    store.set("x", 2.0);
    store.remove("nothing");
    const Json json = fileJson();
    EXPECT_EQ(json["later"], parseJson(R"({"nested": [1, {"a": null}]})"));
    EXPECT_FALSE(json.contains("nothing"));
    EXPECT_EQ(json["x"], 2.0);
    // Members keep their place in the file.
    EXPECT_EQ(json.begin().key(), "later");
}

TEST_F(DefaultsStoreTest, ObserversHearEverySetAndRemoveOfTheirKeys) {
    DefaultsStore store(file());
    // Copies of the file as it stood during each callback, to prove that the write comes first.
    std::vector<Json> seenInFile;
    auto subscription = store.observe({"a", "b"}, [&](const std::string& key) {
        heard.push_back(key);
        seenInFile.push_back(fileJson());
    });
    store.set("a", 1.0);
    store.set("a", 1.0); // unchanged, still told
    store.set("other", 1.0);
    store.remove("b"); // absent, still told
    store.remove("a");
    // Five changes, four told: "other" is not among the observed keys.
    EXPECT_EQ(heard, (std::vector<std::string>{"a", "a", "b", "a"}));
    // Each observer runs after the file holds the change.
    EXPECT_EQ(seenInFile.front()["a"], 1.0);
    EXPECT_FALSE(seenInFile.back().contains("a"));

    subscription.reset();
    store.set("a", 2.0);
    // Still four: the set after the reset went unheard.
    EXPECT_EQ(heard.size(), 4u);
}

TEST_F(DefaultsStoreTest, ValuesTheFileCannotHoldAreRefusedAndChangeNothing) {
    DefaultsStore store(file());
    store.set("kept", std::string("before"));
    auto subscription = record(store, {"kept"});
    // The exact bytes, so that even a rewrite with a different layout would show.
    const std::string before = folder.read("Corvane/settings.json");
    // JSON has no NaN or infinity, and its strings must be UTF-8: 0xFF and 0xFE never occur there,
    // and 0xC3 needs a second byte. The bad part also sits inside a list, a map value and a map
    // key, so a check of the outer value alone would not do.
    const std::vector<DefaultsStore::Value> refused{
        std::numeric_limits<double>::quiet_NaN(),
        std::numeric_limits<double>::infinity(),
        std::map<std::string, double>{{"a", -std::numeric_limits<double>::infinity()}},
        std::string("bad \xFF byte"),
        std::vector<std::string>{"fine", "\xC3"},
        std::map<std::string, double>{{"\xFE", 1}},
    };
    for (size_t i = 0; i < refused.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_THROW(store.set("kept", refused[i]), std::invalid_argument);
    }
    // The refusal has to come before memory, file or observers are touched; the three checks here
    // cover one each.
    EXPECT_EQ(store.string("kept"), "before");
    EXPECT_EQ(folder.read("Corvane/settings.json"), before);
    EXPECT_TRUE(heard.empty());
    // Data is opaque: any bytes are fine there.
    store.set("kept", Data{"bad \xFF byte"});
    EXPECT_EQ(DefaultsStore(file()).data("kept"), Data{"bad \xFF byte"});
}

TEST_F(DefaultsStoreTest, ADamagedFileIsKeptAsideAndTheStoreStartsEmpty) {
    struct Row {
        const char* name;
        std::string bytes;
    };
    const Row rows[] = {
        {"truncated", R"({"placement": "band", "bandReach": 1)"},
        {"not JSON", "placement=band\n"},
        {"not an object", R"(["placement", "band"])"},
        {"empty", ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // A folder per row, so the name "settings.json.damaged" is free each time.
        TemporaryFolder local;
        local.write("settings.json", row.bytes);
        // Set up before the store, because the constructor is what reads the file and logs the
        // problem.
        LogCapture log;
        const DefaultsStore store(local / "settings.json");
        EXPECT_FALSE(store.contains("placement"));
        // The damaged file is moved, not copied, and opening alone writes no new one.
        EXPECT_EQ(local.names(), std::vector<std::string>{"settings.json.damaged"});
        EXPECT_EQ(local.read("settings.json.damaged"), row.bytes);
        const auto lines = log.messages(LogCategory::app);
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NE(lines[0].find("kept the file as settings.json.damaged"), std::string::npos) << lines[0];
    }
}

TEST_F(DefaultsStoreTest, ALaterDamagedFileNeverReplacesAnEarlierOne) {
    folder.write("Corvane/settings.json", "first");
    // Leaves a gap on purpose: the plain name is free while number 2 is taken. "first" gets the
    // plain name, "second" has to skip to 3 and "third" gets 4.
    folder.write("Corvane/settings.json.damaged-2", "older");
    // The set writes a good file again, which the next line then damages anew.
    DefaultsStore(file()).set("x", 1.0);
    folder.write("Corvane/settings.json", "second");
    { DefaultsStore again(file()); }
    folder.write("Corvane/settings.json", "third");
    { DefaultsStore again(file()); }
    EXPECT_EQ(folder.read("Corvane/settings.json.damaged"), "first");
    EXPECT_EQ(folder.read("Corvane/settings.json.damaged-2"), "older");
    EXPECT_EQ(folder.read("Corvane/settings.json.damaged-3"), "second");
    EXPECT_EQ(folder.read("Corvane/settings.json.damaged-4"), "third");
}

TEST_F(DefaultsStoreTest, AFileThatCannotBeWrittenKeepsTheValueForThisRun) {
    // A regular file in place of the folder means that the settings can be neither read nor
    // written there.
    folder.write("blocker", "a file where the folder should be");
    LogCapture log;
    DefaultsStore store(folder / "blocker/settings.json");
    auto subscription = record(store, {"x"});
    store.set("x", 3.0);
    // The failed save does not throw or undo the change: the value stays in memory and observers
    // hear of it as usual.
    EXPECT_EQ(store.number("x"), 3.0);
    EXPECT_EQ(heard, std::vector<std::string>{"x"});
    const auto lines = log.messages(LogCategory::app);
    // One line in all, so opening the store on the impossible path logged nothing; only the save
    // did.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].rfind("Couldn't save the settings: ", 0), 0u) << lines[0];
}

TEST_F(DefaultsStoreTest, ReloadingTellsOfWhatChangedOutside) {
    DefaultsStore store(file());
    store.set("same", 1.0);
    store.set("changed", std::string("old"));
    store.set("removed", true);
    auto subscription = record(store, {"same", "changed", "removed", "added"});

    // The store's own file: nothing new.
    store.reloadFromDisk();
    EXPECT_TRUE(heard.empty());

    // A number written as an integer is the same number.
    folder.write("Corvane/settings.json", R"({"added": [], "same": 1, "changed": "new"})");
    store.reloadFromDisk();
    // Members of the new file come first, in file order, then those that are gone from it. "same"
    // is left out because its value is equal.
    EXPECT_EQ(heard, (std::vector<std::string>{"added", "changed", "removed"}));
    EXPECT_EQ(store.string("changed"), "new");
    EXPECT_FALSE(store.contains("removed"));

    heard.clear();
    // A missing file counts as an empty one, so every remaining key is told as removed. The order
    // is that of the last file, with "same" ahead of "changed", not alphabetical.
    std::filesystem::remove(file());
    store.reloadFromDisk();
    EXPECT_EQ(heard, (std::vector<std::string>{"added", "same", "changed"}));
    EXPECT_FALSE(store.contains("same"));
}

TEST_F(DefaultsStoreTest, AFileDamagedOutsideIsKeptAsideOnReload) {
    DefaultsStore store(file());
    store.set("a", 1.0);
    auto subscription = record(store, {"a"});
    folder.write("Corvane/settings.json", "{\"a\": 2");
    LogCapture log;
    store.reloadFromDisk();
    // The value in the broken text is not taken over. The store empties, so for the observer "a"
    // has changed by disappearing.
    EXPECT_EQ(heard, std::vector<std::string>{"a"});
    EXPECT_FALSE(store.contains("a"));
    EXPECT_EQ(folder.read("Corvane/settings.json.damaged"), "{\"a\": 2");
    EXPECT_EQ(log.messages(LogCategory::app).size(), 1u);
}

// Writers on several threads, released together: the file always ends with
// every last value, never a copy written before another writer's change.
TEST_F(DefaultsStoreTest, ConcurrentWritersLeaveEveryValueInTheFile) {
    constexpr int writers = 8;
    constexpr int runs = 10;
    // A race may not show in a single round, so the whole setup is repeated with a new folder and
    // store.
    for (int run = 0; run < runs; ++run) {
        SCOPED_TRACE(run);
        TemporaryFolder local;
        DefaultsStore store(local / "settings.json");
        // Holds the threads back until all eight have arrived. Without it the first could be done
        // before the last is even started, and the writes would hardly overlap.
        std::barrier start(writers);
        std::vector<std::thread> threads;
        for (int w = 0; w < writers; ++w)
            threads.emplace_back([&store, &start, w] {
                start.arrive_and_wait();
                store.set("writer" + std::to_string(w), 1.0);
            });
        // All writers must be done before the file is read, and before the store and barrier they
        // refer to go out of scope.
        for (auto& thread : threads)
            thread.join();
        // The writing store would have every value in memory even if the file had missed one, so
        // the check goes through a second store.
        const DefaultsStore reread(local / "settings.json");
        for (int w = 0; w < writers; ++w)
            ASSERT_EQ(reread.number("writer" + std::to_string(w)), 1.0) << w;
    }
}

} // namespace
} // namespace corvane
