/*
 * Feeds JSON text to ApifyMapper::snapshot and checks what is read, what is skipped and what makes
 * the whole document fail. Damage to the version, the time of writing, a source or one of the two
 * lists themselves throws a SourceError whose message names the path, while a damaged element
 * inside events or standings is left out and counted in that list's dropped. The cases share two
 * helpers, failureOf for the error text and eventIDs for the surviving events. The last two tests
 * go below the snapshot and call Score::fromJson and Apify::time directly, because the error of a
 * single event cannot be seen from outside.
 */
#include "sports/providers/apify/ApifyJson.h"

#include "engine/http/SourceError.h"
#include "sports/providers/apify/ApifyMapper.h"
#include "tests/sports/providers/apify/SnapshotFixtures.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace corvane {
namespace {

using testing::document;
using testing::validEvent;
using testing::validTable;

// The text of the malformed error reading `body` fails with, or "read" when it reads.
std::string failureOf(const std::string& body) {
    // The snapshot itself is thrown away, since what matters here is how the read ends. An
    // exception other than SourceError is not caught and fails the calling test.
    try {
        ApifyMapper::snapshot(body);
    } catch (const SourceError& error) {
        // as gives a pointer that is null for another kind of SourceError. Such an error is
        // returned with a prefix, so that a row expecting a malformed message fails with a
        // readable difference instead of matching by accident.
        if (const auto* malformed = error.as<SourceError::Malformed>())
            return malformed->message;
        return "not malformed: " + error.description();
    }
    return "read";
}

// Keeps the order of the snapshot, so comparing the result checks which events survived and also
// that skipping one did not reorder the rest.
std::vector<std::string> eventIDs(const Apify::Snapshot& snapshot) {
    std::vector<std::string> ids;
    for (const auto& event : snapshot.events.elements)
        ids.push_back(event.id);
    return ids;
}

TEST(ApifySnapshot, AnEmptyDocumentHoldsNothing) {
    // The three lists are present but empty. That differs from leaving one out, which fails the
    // document, as the rows "no standings" and "no sources" further down show.
    const auto snapshot = ApifyMapper::snapshot(
        R"({"schemaVersion":1,"generatedAt":"2024-03-09T14:00:00Z","sources":[],"events":[],"standings":[]})");
    EXPECT_EQ(snapshot.schemaVersion, 1);
    EXPECT_EQ(snapshot.generatedAt, testing::fixtureWritten());
    EXPECT_TRUE(snapshot.sources.empty());
    EXPECT_TRUE(snapshot.events.elements.empty());
    EXPECT_TRUE(snapshot.standings.elements.empty());
    EXPECT_EQ(snapshot.events.dropped + snapshot.standings.dropped, 0);
}

TEST(ApifySnapshot, ReadsTheFixtureAndLogsWhatItDropped) {
    // The capture has to exist before the snapshot is read, because the line about dropped items
    // is logged during that call.
    testing::LogCapture log;
    const auto snapshot = ApifyMapper::snapshot(testing::fixtureSnapshot());

    // ASSERT rather than EXPECT, because the lines below index into the list and would run past
    // its end if it were shorter.
    ASSERT_EQ(snapshot.sources.size(), 5u);
    EXPECT_EQ(snapshot.sources[1].id, "espn-tennis");
    // This source has a last success and an error at once. Both are kept as they came; deciding
    // whether such a feed is failing is left to the mapping step.
    EXPECT_EQ(snapshot.sources[1].lastSuccess, testing::at("2024-03-09T13:55:00.500Z"));
    EXPECT_EQ(snapshot.sources[1].error, "HTTP 503");
    EXPECT_EQ(snapshot.sources[2].lastSuccess, testing::at("2024-03-09T13:00:00Z"));
    EXPECT_EQ(snapshot.sources[3].error, std::nullopt); // null is no error
    EXPECT_EQ(snapshot.sources[4].sport, "odds");
    EXPECT_EQ(snapshot.sources[4].lastSuccess, std::nullopt);

    // Five events are read and one is dropped, so the indexes used below count the surviving
    // events and not the positions in the fixture's own list.
    EXPECT_EQ(eventIDs(snapshot),
              (std::vector<std::string>{"cricket.ind-aus", "tennis.sinner-alcaraz", "tennis.swiatek-gauff",
                                        "football.ars-che", "football.liv-mci"}));
    EXPECT_EQ(snapshot.events.dropped, 1);
    const auto& cricket = snapshot.events.elements[0];
    EXPECT_EQ(cricket.sport, Sport::cricket);
    EXPECT_EQ(cricket.status.state, Apify::Status::State::live);
    // Checks that there is a score and that it is cricket before the next lines dereference the
    // pointer from as, which would be null for another sport.
    ASSERT_TRUE(cricket.score && cricket.score->is<Apify::Cricket>());
    EXPECT_EQ(cricket.score->as<Apify::Cricket>()->target, std::nullopt);
    EXPECT_EQ(cricket.score->as<Apify::Cricket>()->innings->size(), 2u);
    EXPECT_EQ(snapshot.events.elements[1].updatedAt, testing::at("2024-03-09T12:00:00.250Z"));
    EXPECT_EQ(snapshot.events.elements[4].score, std::nullopt);

    ASSERT_EQ(snapshot.standings.elements.size(), 2u);
    EXPECT_EQ(snapshot.standings.dropped, 1);
    EXPECT_DOUBLE_EQ(snapshot.standings.elements[1].rows[0].points, 68.51);

    // One dropped event and one dropped table give a single line with their sum, 1 + 1 = 2, rather
    // than a line for each.
    const auto lines = log.messages(LogCategory::providers);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "Scores feed: dropped 2 unreadable events or tables");
    EXPECT_EQ(log.records().back().level, LogLevel::error);
}

TEST(ApifySnapshot, NothingIsLoggedWhenNothingWasDropped) {
    testing::LogCapture log;
    ApifyMapper::snapshot(document(Json::array({validEvent()})).dump());
    EXPECT_TRUE(log.messages(LogCategory::providers).empty());
}

TEST(ApifySnapshot, AnotherSchemaVersionIsRefusedBeforeAnythingElseIsRead) {
    // The version is judged first: {"schemaVersion":2} lacks the other keys too, yet the failure
    // speaks of the version and not of a missing key.
    struct Row {
        const char* name;
        std::string body;
        std::string failure;
    };
    // A version of the wrong JSON type and one that is a number but not whole fail with different
    // words: "1" is a wrong type, 1.5 is not valid. When the key is missing, the path names the
    // object that lacks it, which here is the root, so the message ends right after "at ".
    const Row rows[] = {
        {"version 2, nothing else", R"({"schemaVersion":2})",
         "scores snapshot is schema version 2; this Lumaro reads version 1"},
        {"version 0 of an otherwise good document",
         [] {
             // A complete document with nothing but its version changed, which shows that the
             // refusal does not depend on other damage. The lambda is called on the spot to give
             // the row its text.
             Json doc = document();
             doc["schemaVersion"] = 0;
             return doc.dump();
         }(),
         "scores snapshot is schema version 0; this Lumaro reads version 1"},
        {"version as text", R"({"schemaVersion":"1"})", "wrong type at schemaVersion"},
        {"version 1.5", R"({"schemaVersion":1.5})", "not valid JSON at schemaVersion"},
        {"no version", R"({"generatedAt":"2024-03-09T14:00:00Z"})", "missing schemaVersion at "},
        {"an array", "[]", "wrong type at "},
        {"not JSON", "<html>Bad gateway</html>", "not valid JSON"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(failureOf(row.body), row.failure);
    }
}

TEST(ApifySnapshot, DamageOutsideEventsAndTablesFailsTheDocument) {
    // The two lists are themselves part of the document, so a missing, null or wrongly typed list
    // is fatal although a bad element inside it is not. Sources get no such leniency: one bad
    // field in one source fails everything.
    struct Row {
        const char* name;
        std::function<void(Json&)> damage;
        const char* failure;
    };
    // A missing key is reported at the object that should hold it, a bad value at its own path. So
    // a source without an id fails at "sources.Index 0", while its numeric error fails at
    // "sources.Index 0.error".
    const Row rows[] = {
        {"no standings", [](Json& doc) { doc.erase("standings"); }, "missing standings at "},
        {"events null", [](Json& doc) { doc["events"] = nullptr; }, "null at events"},
        {"events an object", [](Json& doc) { doc["events"] = Json::object(); }, "wrong type at events"},
        {"no sources", [](Json& doc) { doc.erase("sources"); }, "missing sources at "},
        {"bad generatedAt", [](Json& doc) { doc["generatedAt"] = "2024-03-09 14:00"; },
         "not valid JSON at generatedAt"},
        {"bad lastSuccess of a source", [](Json& doc) { doc["sources"][0]["lastSuccess"] = "13:59"; },
         "not valid JSON at sources.Index 0.lastSuccess"},
        {"a source without an id", [](Json& doc) { doc["sources"][0].erase("id"); },
         "missing id at sources.Index 0"},
        {"a source whose error is a number", [](Json& doc) { doc["sources"][0]["error"] = 503; },
         "wrong type at sources.Index 0.error"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Built anew for each row so that damage does not pile up. Some rows reach into
        // sources[0], so the document helper has to supply at least one source.
        Json doc = document(Json::array({validEvent()}), Json::array({validTable()}));
        row.damage(doc);
        EXPECT_EQ(failureOf(doc.dump()), row.failure);
    }
}

TEST(ApifySnapshot, ADamagedEventIsSkippedAndCounted) {
    testing::LogCapture log;
    // Each damage function changes one otherwise valid event in place, and each of the rows must
    // lead to the same outcome: that event gone, its neighbours kept.
    struct Row {
        const char* name;
        std::function<void(Json&)> damage;
    };
    const Row rows[] = {
        {"empty score",
         [](Json& e) {
             e["score"] = Json::object();
         }},
        {"score of an unknown sport",
         [](Json& e) {
             e["score"] = Json::parse(R"({"hockey": {"home": 1}})");
         }},
        {"sport not a sport name",
         [](Json& e) {
             e["sport"] = "hockey";
         }},
        {"state not a state",
         [](Json& e) {
             e["status"]["state"] = "postponed";
         }},
        {"finished without start",
         [](Json& e) {
             // A finishedAt does not make up for the missing start, which is required in the
             // finished state too.
             e["status"] = Json::parse(R"({"state": "finished", "finishedAt": "2024-03-09T14:00:00Z"})");
         }},
        {"fractional runs",
         [](Json& e) {
             e["sport"] = "cricket";
             e["score"] =
                 Json::parse(R"({"cricket": {"innings": [{"team": "IND", "runs": 10.5, "wickets": 1}]}})");
         }},
        {"participant without code",
         [](Json& e) {
             e["participants"][0].erase("code");
         }},
        {"participants null",
         [](Json& e) {
             e["participants"] = nullptr;
         }},
        {"bad updatedAt",
         [](Json& e) {
             // A time without a zone is refused, because it does not name one instant.
             e["updatedAt"] = "2024-03-09T13:00:00";
         }},
        {"missing source",
         [](Json& e) {
             e.erase("source");
         }},
        {"a bad cricket score beside a good football one",
         [](Json& e) {
             // Cricket comes first in the order of sports, so its bad target drops the event. The
             // reader does not fall back to the football score, though that one would read.
             e["score"] =
                 Json::parse(R"({"cricket": {"target": "many"}, "football": {"home": 1, "away": 0}})");
         }},
        {"football without away",
         [](Json& e) {
             e["score"] = Json::parse(R"({"football": {"home": 1}})");
         }},
        {"not an object",
         [](Json& e) {
             // Replaces the whole element and not a field of it, so the reader has to cope with an
             // element that is no object at all.
             e = Json::array({1, 2});
         }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // The damaged event stands between two good ones, which shows that reading carries on
        // after it and that what came before is kept.
        Json damaged = validEvent("damaged");
        row.damage(damaged);
        const auto snapshot = ApifyMapper::snapshot(
            document(Json::array({validEvent("first"), damaged, validEvent("last")})).dump());
        EXPECT_EQ(eventIDs(snapshot), (std::vector<std::string>{"first", "last"}));
        EXPECT_EQ(snapshot.events.dropped, 1);
        EXPECT_EQ(snapshot.standings.dropped, 0);
    }
}

TEST(ApifySnapshot, ADamagedTableIsSkippedAndCounted) {
    testing::LogCapture log;
    // Unlike the event rows, these also hold changes a table survives, marked by kept, so the test
    // fixes the limit of the leniency from both sides.
    struct Row {
        const char* name;
        std::function<void(Json&)> damage;
        bool kept;
    };
    // Points may be fractional but a position must be a whole number: 10.5 points are kept,
    // position 1.5 drops the table, and 2.0 passes because its value is whole. A number is refused
    // as a time even where it could be read as seconds.
    const Row rows[] = {
        {"row without points", [](Json& t) { t["rows"][0].erase("points"); }, false},
        {"fractional position", [](Json& t) { t["rows"][0]["position"] = 1.5; }, false},
        {"sport not a sport name", [](Json& t) { t["sport"] = "darts"; }, false},
        {"bad updatedAt", [](Json& t) { t["updatedAt"] = 1710000000; }, false},
        {"fractional points", [](Json& t) { t["rows"][0]["points"] = 10.5; }, true},
        {"whole-number position written 2.0", [](Json& t) { t["rows"][0]["position"] = 2.0; }, true},
        {"no rows at all", [](Json& t) { t["rows"] = Json::array(); }, true},
        {"unknown keys",
         [](Json& t) {
             t["season"] = "2023/24";
             t["rows"][0]["form"] = "WWDLW";
         },
         true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        Json table = validTable("changed");
        row.damage(table);
        // The changed table comes first and a valid one follows, so the list holds two tables when
        // the change is harmless and one when it is not.
        const auto snapshot =
            ApifyMapper::snapshot(document(Json::array(), Json::array({table, validTable()})).dump());
        EXPECT_EQ(snapshot.standings.elements.size(), row.kept ? 2u : 1u);
        EXPECT_EQ(snapshot.standings.dropped, row.kept ? 0 : 1);
    }
}

TEST(ApifySnapshot, TheFirstSportPresentDecidesTheScore) {
    // The order is cricket, tennis, football, whatever else the object holds. A null sport counts
    // as absent and lets the next one decide, and an unknown key is passed over as long as a known
    // sport is there.
    struct Row {
        const char* name;
        const char* score; // absent: the key is left out
        std::string expected;
    };
    const Row rows[] = {
        {"no score key", nullptr, "none"},
        {"score null", "null", "none"},
        {"cricket and football", R"({"cricket": {}, "football": {"home": 1, "away": 0}})", "cricket"},
        {"cricket null, then tennis", R"({"cricket": null, "tennis": {"bestOf": 5}})", "tennis"},
        {"football after two nulls",
         R"({"cricket": null, "tennis": null, "football": {"home": 0, "away": 0}})", "football"},
        {"unknown keys around tennis", R"({"note": "x", "tennis": {}})", "tennis"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        Json event = validEvent();
        // A null pointer leaves the event as validEvent made it, so the first row relies on that
        // helper giving no score. The text "null" is another case: the key is there and holds a
        // JSON null.
        if (row.score)
            event["score"] = Json::parse(row.score);
        const auto snapshot = ApifyMapper::snapshot(document(Json::array({event})).dump());
        ASSERT_EQ(snapshot.events.elements.size(), 1u);
        const auto& score = snapshot.events.elements[0].score;
        // Football is what remains after the other tests, so a score of some further kind would
        // also be labelled football here.
        const std::string kind = !score                        ? "none"
                                 : score->is<Apify::Cricket>() ? "cricket"
                                 : score->is<Apify::Tennis>()  ? "tennis"
                                                               : "football";
        EXPECT_EQ(kind, row.expected);
    }
}

TEST(ApifySnapshot, AScoreOfNoKnownSportSaysSo) {
    const Json empty = Json::object();
    try {
        // Called directly because the snapshot reader turns this error into a count. The path is
        // handed in by the test, and its three parts come back joined with dots in the
        // description.
        Apify::Score::fromJson(JsonValue(empty, {"events", "Index 0", "score"}));
        FAIL() << "read";
    } catch (const DecodeError& error) {
        EXPECT_EQ(error.kind(), DecodeError::Kind::dataCorrupted);
        EXPECT_EQ(error.detail(), "no known sport");
        EXPECT_EQ(error.description(), "not valid JSON at events.Index 0.score");
    }
}

TEST(ApifyTime, ReadsISO8601WithAndWithoutFractionalSeconds) {
    // An absent unix value marks a text that must be refused, which keeps accepted and refused
    // texts in one table.
    struct Row {
        const char* text;
        std::optional<double> unix; // absent: refused
    };
    // The offset is taken off to reach UTC: 19:30 at +05:30 and 09:00 at -0500 are both 14:00Z, or
    // 1709992800. The offset may be written with or without its colon. A day that does not exist,
    // such as 30 February, is refused rather than rolled over into March, and so is a point with
    // no digits after it.
    const Row rows[] = {
        {"2024-03-09T14:00:00Z", 1709992800.0},
        {"2024-03-09T14:00:00.250Z", 1709992800.25},
        {"2024-03-09T14:00:00.123456Z", 1709992800.123456},
        {"2024-03-09T19:30:00+05:30", 1709992800.0},
        {"2024-03-09T09:00:00-0500", 1709992800.0},
        {"2024-03-09T19:30:00.5+05:30", 1709992800.5},
        {"2024-03-09T14:00:00", std::nullopt},
        {"2024-03-09 14:00:00Z", std::nullopt},
        {"2024-03-09", std::nullopt},
        {"2024-02-30T14:00:00Z", std::nullopt},
        {"2024-03-09T14:00:00.Z", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text);
        const Json text = row.text;
        if (row.unix) {
            // Near and not equal, because doubles of this size lie about 2.4e-7 apart, so a
            // fraction such as .123456 cannot be held exactly.
            EXPECT_NEAR(Apify::time(JsonValue(text)).unixTime(), *row.unix, 1e-6);
            continue;
        }
        try {
            // The path is given here since the description below must name it. The detail carries
            // the refused text, and the description leaves it out.
            Apify::time(JsonValue(text, {"generatedAt"}));
            ADD_FAILURE() << "read";
        } catch (const DecodeError& error) {
            EXPECT_EQ(error.detail(), std::string("not an ISO 8601 time: ") + row.text);
            EXPECT_EQ(error.description(), "not valid JSON at generatedAt");
        }
    }
    // The same instant as a plain number is refused: the reader wants text.
    const Json number = 1709992800;
    EXPECT_THROW(Apify::time(JsonValue(number)), DecodeError);
}

} // namespace
} // namespace corvane
