/*
 * Feeds literal JSON, published sample answers and a recorded race through the row types' decoders
 * and compares the results with hand-written values. Array answers go through openF1Rows, which
 * drops and counts rows that don't read, so most tests check the surviving rows together with the
 * drop count. Single values go through decodeJson and surface DecodeError, while whole bodies go
 * through HTTPClient::decode and surface SourceError. Cases mostly sit in tables whose loops name
 * the current row with SCOPED_TRACE. The tests share only constant text, so they can run in any
 * order.
 */
#include "sports/providers/openf1/OpenF1Json.h"

#include "engine/http/SourceError.h"
#include "tests/sports/providers/openf1/OpenF1Fixtures.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace corvane {
namespace {

using testing::isoInstant;
using testing::miamiData;
using testing::openF1Data;
using testing::openF1Rows;

using Flexible = OpenF1::Flexible;

// Whether one object reads as a row of its endpoint: inside an array a row that
// does not read is dropped and counted, and never costs its neighbours.
template <class Row>
bool reads(const std::string& object) {
    // The object is sent twice so that a bad one has a neighbour. Both copies must be accounted
    // for: a good object gives 2 elements and 0 dropped, a bad one 0 and 2. A decoder that lost
    // the rest of the array after a bad row would break the sum of 2.
    const auto rows = openF1Rows<Row>("[" + object + "," + object + "]");
    EXPECT_EQ(rows.elements.size() + static_cast<size_t>(rows.dropped), 2u);
    return rows.dropped == 0;
}

// The session keys shared by the cases below, without braces and deliberately without date_end, so
// that each case decides what the end looks like.
const std::string sessionKeys = R"("session_key":9140,"meeting_key":1216,"session_name":"Sprint Qualifying",)"
                                R"("date_start":"2023-07-29T15:05:00+00:00")";

// Closes the object around the shared keys. `rest` must be empty or begin with a comma, otherwise
// the text is not JSON and every case would fail for the wrong reason.
std::string session(const std::string& rest) {
    return "{" + sessionKeys + rest + "}";
}

// Compares a whole session field by field through its equality, then reads a second one that is
// not wrapped in an array.
TEST(OpenF1Json, ReadsThePublishedSession) {
    const auto rows = openF1Rows<OpenF1::Session>(openF1Data("sessions.json"));
    ASSERT_EQ(rows.elements.size(), 1u);
    EXPECT_EQ(rows.dropped, 0);
    // start and end are wrappers around an instant, hence the inner braces. A field left out of
    // this initializer would take its default and be compared as such.
    const OpenF1::Session expected{
        .sessionKey = 9140,
        .meetingKey = 1216,
        .sessionName = "Sprint Qualifying",
        .sessionType = "Sprint Qualifying",
        .start = {isoInstant("2023-07-29T15:05:00Z")},
        .end = {isoInstant("2023-07-29T15:35:00Z")},
        .circuitShortName = "Spa-Francorchamps",
        .countryCode = "BEL",
        .countryName = "Belgium",
        .isCancelled = false,
    };
    // Indexing is allowed only because the ASSERT above ends the test when the row count is not 1.
    EXPECT_EQ(rows.elements[0], expected);

    // The recorder kept the race's row as a single object.
    const auto race = HTTPClient::decode<OpenF1::Session>(miamiData("session-row.json"));
    // This row was decoded directly as a Session, so a bad field would throw instead of being
    // counted as dropped.
    EXPECT_EQ(race.sessionKey, 11280);
    EXPECT_EQ(race.sessionName, "Race");
    EXPECT_EQ(race.start.date, isoInstant("2026-05-03T17:00:00Z"));
    EXPECT_EQ(race.end.date, isoInstant("2026-05-03T19:00:00Z"));
    EXPECT_EQ(race.circuitShortName, "Miami");
}

TEST(OpenF1Json, RequiredOptionalAndUnknownKeys) {
    // Kept apart from the shared keys so a case can add it, leave it out or put another date_end
    // in its place without writing the key twice.
    const std::string end = R"(,"date_end":"2023-07-29T15:35:00+00:00")";
    struct Row {
        const char* name;
        bool reads;
        bool expected;
    };
    // The decoding happens while this array is built, before the loop sets a trace. A failed count
    // inside reads() is therefore reported without the case's name; only the verdict compared
    // below carries it. An optional key may be missing or null, but a value of the wrong type
    // still costs the row.
    const Row rows[] = {
        {"a session without any optional key", reads<OpenF1::Session>(session(end)), true},
        {"optional keys null",
         reads<OpenF1::Session>(session(end + R"(,"session_type":null,"is_cancelled":null)")), true},
        {"unknown keys", reads<OpenF1::Session>(session(end + R"(,"gmt_offset":"02:00:00","year":2023)")),
         true},
        {"end missing", reads<OpenF1::Session>(session("")), false},
        {"end null", reads<OpenF1::Session>(session(R"(,"date_end":null)")), false},
        {"end not a date", reads<OpenF1::Session>(session(R"(,"date_end":"soon")")), false},
        {"optional key of the wrong type", reads<OpenF1::Session>(session(end + R"(,"is_cancelled":"no")")),
         false},
        {"session key in quotes",
         reads<OpenF1::Session>(R"({"session_key":"9140","meeting_key":1,"session_name":"Race",)"
                                R"("date_start":"2023-07-29T15:05:00Z","date_end":"2023-07-29T15:35:00Z"})"),
         false},
        {"a meeting", reads<OpenF1::Meeting>(R"({"meeting_key":1,"meeting_name":"Miami Grand Prix"})"), true},
        {"a meeting without its name", reads<OpenF1::Meeting>(R"({"meeting_key":1})"), false},
        {"a driver with only its number", reads<OpenF1::Driver>(R"({"driver_number":44})"), true},
        {"a driver with a numeric acronym", reads<OpenF1::Driver>(R"({"driver_number":44,"name_acronym":7})"),
         false},
        {"a lap", reads<OpenF1::Lap>(R"({"lap_number":8,"i1_speed":null})"), true},
        {"a lap without its number", reads<OpenF1::Lap>(R"({"lap_duration":91.7})"), false},
        {"a position without a date", reads<OpenF1::Position>(R"({"driver_number":1,"position":2})"), false},
        {"a position with a null position",
         reads<OpenF1::Position>(R"({"date":"2023-08-26T09:30:47Z","driver_number":1,"position":null})"),
         false},
        {"an interval without a gap",
         reads<OpenF1::Interval>(R"({"date":"2023-08-26T09:30:47Z","driver_number":1,"gap_to_leader":null})"),
         true},
        {"an interval whose gap is a flag",
         reads<OpenF1::Interval>(R"({"date":"2023-08-26T09:30:47Z","driver_number":1,"gap_to_leader":true})"),
         false},
        {"an interval whose gap is an object",
         reads<OpenF1::Interval>(R"({"date":"2023-08-26T09:30:47Z","driver_number":1,"gap_to_leader":{}})"),
         false},
        {"not an object", reads<OpenF1::Lap>("[8]"), false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.reads, row.expected);
    }
}

// Integers must be whole and fit 64 bits: a fraction or a huge number is no key.
TEST(OpenF1Json, IntegersAreWholeNumbersInRange) {
    struct Row {
        const char* number;
        bool reads;
    };
    // What counts is the value, not the spelling: 8.0 has a decimal point but is whole.
    // 9223372036854775808 is 2^63, one more than the largest signed 64-bit integer, and 1e20 is
    // whole but far beyond it.
    const Row rows[] = {
        {"8", true},    {"8.0", true},   {"-3", true},
        {"8.5", false}, {"1e20", false}, {"9223372036854775808", false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.number);
        // The same number goes into a required key here and into a tolerant one below. With 8.5
        // the lap row is dropped, while the result row stays and merely has no position.
        EXPECT_EQ(reads<OpenF1::Lap>(std::string(R"({"lap_number":)") + row.number + "}"), row.reads);
        const auto result =
            openF1Rows<OpenF1::Result>(std::string(R"([{"driver_number":1,"position":)") + row.number + "}]");
        // On a result line the position is tolerant: a bad one is no position.
        ASSERT_EQ(result.elements.size(), 1u);
        EXPECT_EQ(result.elements[0].position.has_value(), row.reads);
    }
}

TEST(OpenF1Json, ResultLinesTolerateUnreadablePositionsLapsAndGaps) {
    // Seven lines go in. The last two lack a numeric driver_number, one having none and the other
    // a quoted "63", and that key is not tolerant, so they are the two dropped. The first five
    // keep their order, which the indexes below rely on.
    const auto rows = openF1Rows<OpenF1::Result>(
        R"([)"
        R"({"position":1,"driver_number":12,"number_of_laps":57,"gap_to_leader":0},)"
        R"({"position":null,"driver_number":27,"number_of_laps":7,"gap_to_leader":null},)"
        R"({"driver_number":30},)"
        R"({"position":"3","driver_number":81,"number_of_laps":"57","gap_to_leader":true},)"
        R"({"position":11,"driver_number":87,"number_of_laps":56,"gap_to_leader":"+1 LAP"},)"
        R"({"position":4,"gap_to_leader":{"a":1}},)"
        R"({"position":5,"driver_number":"63"}])");
    EXPECT_EQ(rows.dropped, 2);
    ASSERT_EQ(rows.elements.size(), 5u);
    const auto& winner = rows.elements[0];
    EXPECT_EQ(winner.position, 1);
    EXPECT_EQ(winner.driverNumber, 12);
    EXPECT_EQ(winner.numberOfLaps, 57);
    // A gap of 0 is a real number and must stay distinct from an absent gap.
    EXPECT_EQ(winner.gapToLeader, Flexible::number(0));
    for (size_t i : {1u, 2u}) {
        SCOPED_TRACE(i);
        EXPECT_FALSE(rows.elements[i].position);
        EXPECT_FALSE(rows.elements[i].gapToLeader);
    }
    EXPECT_EQ(rows.elements[1].numberOfLaps, 7);
    EXPECT_FALSE(rows.elements[2].numberOfLaps);
    // Quoted numbers are not converted: "3" and "57" become absent values, not 3 and 57. A gap of
    // true also becomes absent here, although the same value makes an interval row fail.
    const auto& unreadable = rows.elements[3];
    EXPECT_EQ(unreadable.driverNumber, 81);
    EXPECT_FALSE(unreadable.position);
    EXPECT_FALSE(unreadable.numberOfLaps);
    EXPECT_FALSE(unreadable.gapToLeader);
    EXPECT_EQ(rows.elements[4].gapToLeader, Flexible::text("+1 LAP"));
}

TEST(OpenF1Json, FlexibleValues) {
    struct Row {
        const char* json;
        std::optional<Flexible> expected; // absent: fails
    };
    // A string stays text even when it looks like a number, so "3.264" is not 3.264. A list may
    // hold numbers and nulls, and a single string or nested list inside it makes the whole value
    // fail instead of leaving a hole.
    const Row rows[] = {
        {"41.019", Flexible::number(41.019)},
        {"0", Flexible::number(0)},
        {"-2", Flexible::number(-2)},
        {R"("3.264")", Flexible::text("3.264")},
        {R"("+1 LAP")", Flexible::text("+1 LAP")},
        {R"("")", Flexible::text("")},
        {"[null, 0.4, null]", Flexible::list({std::nullopt, 0.4, std::nullopt})},
        {"[]", Flexible::list({})},
        {"[1, 2]", Flexible::list({1.0, 2.0})},
        {"true", std::nullopt},
        {"{}", std::nullopt},
        {R"([1, "2"])", std::nullopt},
        {"[[1]]", std::nullopt},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.json);
        if (row.expected) {
            EXPECT_EQ(decodeJson<Flexible>(row.json), *row.expected);
        } else {
            // decodeJson is called without the request layer, so the error arrives as a
            // DecodeError and not as a SourceError.
            EXPECT_THROW(decodeJson<Flexible>(row.json), DecodeError);
        }
    }
    // Equality includes the kind of value, and a null list entry is not the same as zero. The
    // table above could not tell these apart if equality were looser.
    EXPECT_NE(Flexible::number(3), Flexible::text("3"));
    EXPECT_NE(Flexible::list({std::nullopt}), Flexible::list({0.0}));
}

TEST(OpenF1Json, DatesWithAndWithoutFractionsAndZones) {
    struct Row {
        const char* text;
        std::optional<const char*> instant; // in ISO 8601 UTC; absent: no date
    };
    // Offsets are subtracted to reach UTC: 17:00 at +0200 and 11:00 at -04:00 are both 15:00Z, and
    // the offset may be written with or without its colon. A date needs the T, a time and a zone,
    // and a decimal point must be followed by digits.
    const Row rows[] = {
        {"2023-08-26T09:30:47.199000+00:00", "2023-08-26T09:30:47.199Z"},
        {"2026-05-03T18:35:32+00:00", "2026-05-03T18:35:32Z"},
        {"2024-03-02T15:00:00Z", "2024-03-02T15:00:00Z"},
        {"2024-03-02T17:00:00+0200", "2024-03-02T15:00:00Z"},
        {"2024-03-02T11:00:00.5-04:00", "2024-03-02T15:00:00.5Z"},
        {"", std::nullopt},
        {"2024-03-02", std::nullopt},
        {"2024-03-02T15:00:00", std::nullopt},
        {"2024-03-02 15:00:00Z", std::nullopt},
        {"2024-03-02T15:00:00.Z", std::nullopt},
        {"yesterday", std::nullopt},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text);
        const auto parsed = OpenF1::date(row.text);
        if (row.instant) {
            ASSERT_TRUE(parsed);
            // Compared as doubles within a few units in the last place, since fractions such as
            // .199 have no exact binary form and the two parsers may round differently.
            EXPECT_DOUBLE_EQ(parsed->secondsSinceReferenceDate(),
                             isoInstant(*row.instant).secondsSinceReferenceDate());
        } else {
            EXPECT_FALSE(parsed);
        }
    }
}

TEST(OpenF1Json, AnUnreadableDateSaysSoWithTheTextAndWhere) {
    // The texts are pasted into the JSON unescaped, so anything added here must not contain quotes
    // or backslashes.
    for (const std::string text : {"", "2024-03-02", "tomorrow"}) {
        SCOPED_TRACE(text);
        try {
            decodeJson<OpenF1::Position>(R"({"driver_number":1,"position":1,"date":")" + text + R"("})");
            // Reached only when the decoder returned normally, which would otherwise let the test
            // pass without checking an error.
            ADD_FAILURE() << "read";
        } catch (const DecodeError& error) {
            EXPECT_EQ(error.kind(), DecodeError::Kind::dataCorrupted);
            EXPECT_EQ(error.detail(), "not a date: " + text);
            // The path ends at the row's key: the Timestamp wrapper must not add a level of its
            // own.
            EXPECT_EQ(error.codingPath(), CodingPath{"date"});
        }
    }
    try {
        // A number is the wrong JSON type, which is reported differently from a string that holds
        // no date.
        decodeJson<OpenF1::Timestamp>("1700000000");
        ADD_FAILURE() << "read";
    } catch (const DecodeError& error) {
        EXPECT_EQ(error.kind(), DecodeError::Kind::typeMismatch);
    }
    // 16:00 at +01:00 is 15:00Z, so timestamps are equal by instant, not by the text they came
    // from.
    EXPECT_EQ(decodeJson<OpenF1::Timestamp>(R"("2024-03-02T15:00:00Z")"),
              decodeJson<OpenF1::Timestamp>(R"("2024-03-02T16:00:00+01:00")"));
}

TEST(OpenF1Json, StampsAreWholeSecondsInUTCWithoutAZone) {
    struct Row {
        const char* instant;
        const char* stamp;
    };
    // Fractions are cut, never rounded up: 48.999 gives 48. The 1999 row guards times that lie
    // before a later reference date, where the count of seconds is negative and cutting toward
    // zero would give 2000-01-01T00:00:00. The year 0999 must keep its leading zero.
    const Row rows[] = {
        {"2024-03-02T15:00:00Z", "2024-03-02T15:00:00"},
        {"2024-03-02T17:00:00+02:00", "2024-03-02T15:00:00"},
        {"2026-05-03T16:06:48.999Z", "2026-05-03T16:06:48"},
        {"2001-01-01T00:00:00Z", "2001-01-01T00:00:00"},
        {"1999-12-31T23:59:59.5Z", "1999-12-31T23:59:59"},
        {"2024-02-29T09:05:07Z", "2024-02-29T09:05:07"},
        {"0999-01-02T03:04:05Z", "0999-01-02T03:04:05"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.instant);
        const std::string stamp = OpenF1::stamp(isoInstant(row.instant));
        EXPECT_EQ(stamp, row.stamp);
        // Ten characters of date, the T and eight of time make 19. The length also catches a
        // negative offset, which the search below can't look for because the date itself contains
        // hyphens.
        EXPECT_EQ(stamp.size(), 19u);
        EXPECT_EQ(stamp.find_first_of(".Z+"), std::string::npos);
    }
}

TEST(OpenF1Json, TokenAnswers) {
    const auto published = HTTPClient::decode<OpenF1::Token>(openF1Data("token.json"));
    EXPECT_EQ(published.accessToken, "YOUR_ACCESS_TOKEN");
    // The lifetime is kept as it was written, here as text; turning it into a number is left to
    // whoever uses the token.
    EXPECT_EQ(published.expiresIn, Flexible::text("3600"));

    // Only access_token is required. The lifetime may be absent, or take any shape Flexible
    // accepts, even a list.
    const auto bare = HTTPClient::decode<OpenF1::Token>(R"({"access_token":"t"})");
    EXPECT_EQ(bare.accessToken, "t");
    EXPECT_FALSE(bare.expiresIn);
    EXPECT_EQ(HTTPClient::decode<OpenF1::Token>(R"({"access_token":"t","expires_in":[1]})").expiresIn,
              Flexible::list({1.0}));

    struct Row {
        const char* name;
        const char* body;
    };
    // Wrong shape and wrong syntax must end in the same kind of SourceError. A lifetime of true
    // fails the answer even though the key is optional: present but unreadable is not treated as
    // absent.
    const Row broken[] = {
        {"no token", R"({"expires_in":3600,"token_type":"bearer"})"},
        {"a numeric token", R"({"access_token":12})"},
        {"a lifetime that is a flag", R"({"access_token":"t","expires_in":true})"},
        {"an array", R"([{"access_token":"t"}])"},
        {"not JSON", "<html>"},
    };
    for (const auto& row : broken) {
        SCOPED_TRACE(row.name);
        try {
            HTTPClient::decode<OpenF1::Token>(row.body);
            ADD_FAILURE() << "read";
        } catch (const SourceError& error) {
            // Two of the bodies carry the token "t". The search includes the quotes because a bare
            // t would turn up in ordinary words.
            EXPECT_TRUE(error.is<SourceError::Malformed>());
            // Whatever went wrong, the text names no token.
            EXPECT_EQ(error.description().find("\"t\""), std::string::npos);
        }
    }
}

// Each endpoint's sample is checked for its row count before it is indexed, then for a few values
// that show the keys landed in the right fields.
TEST(OpenF1Json, ThePublishedExamplesRead) {
    const auto meetings = openF1Rows<OpenF1::Meeting>(openF1Data("meetings.json"));
    ASSERT_EQ(meetings.elements.size(), 1u);
    EXPECT_EQ(meetings.elements[0].meetingKey, 1296);
    EXPECT_EQ(meetings.elements[0].meetingName, "Singapore Grand Prix");

    const auto drivers = openF1Rows<OpenF1::Driver>(openF1Data("drivers.json"));
    ASSERT_EQ(drivers.elements.size(), 1u);
    EXPECT_EQ(drivers.elements[0].driverNumber, 1);
    EXPECT_EQ(drivers.elements[0].nameAcronym, "VER");
    EXPECT_EQ(drivers.elements[0].lastName, "Verstappen");

    const auto positions = openF1Rows<OpenF1::Position>(openF1Data("position.json"));
    ASSERT_EQ(positions.elements.size(), 2u);
    // The first date is the row's timestamp, the second the instant inside it.
    EXPECT_EQ(positions.elements[1].date.date, isoInstant("2023-08-26T09:35:51.477Z"));
    EXPECT_EQ(positions.elements[1].driverNumber, 40);
    EXPECT_EQ(positions.elements[1].position, 3);

    const auto intervals = openF1Rows<OpenF1::Interval>(openF1Data("intervals.json"));
    ASSERT_EQ(intervals.elements.size(), 1u);
    EXPECT_EQ(intervals.elements[0].gapToLeader, Flexible::number(41.019));

    const auto laps = openF1Rows<OpenF1::Lap>(openF1Data("laps.json"));
    ASSERT_EQ(laps.elements.size(), 1u);
    EXPECT_EQ(laps.elements[0].lapNumber, 8);

    const auto results = openF1Rows<OpenF1::Result>(openF1Data("session_result.json"));
    ASSERT_EQ(results.elements.size(), 3u);
    EXPECT_EQ(results.elements[1].gapToLeader, Flexible::number(0.162));
    EXPECT_EQ(results.elements[2].numberOfLaps, 23);

    // Drop counts are never negative, so a sum of 0 proves that each answer read without loss; a
    // failure here doesn't say which one lost a row.
    EXPECT_EQ(meetings.dropped + drivers.dropped + positions.dropped + intervals.dropped + laps.dropped +
                  results.dropped,
              0);
}

// Runs real answers of full size through the decoders. The exact counts belong to the captured
// files and must change with them.
TEST(OpenF1Json, TheRecordedRaceReadsWholly) {
    const auto positions = openF1Rows<OpenF1::Position>(miamiData("position.json"));
    EXPECT_EQ(positions.elements.size(), 550u);
    EXPECT_EQ(positions.dropped, 0);

    const auto intervals = openF1Rows<OpenF1::Interval>(miamiData("intervals-excerpt.json"));
    EXPECT_EQ(intervals.elements.size(), 201u);
    EXPECT_EQ(intervals.dropped, 0);
    // Counts gaps given as text, the form "+1 LAP" takes; numeric gaps fall through both branches
    // uncounted.
    int lapsDown = 0;
    int withoutGap = 0;
    for (const auto& interval : intervals.elements) {
        if (!interval.gapToLeader)
            ++withoutGap;
        else if (interval.gapToLeader->is<Flexible::Text>())
            ++lapsDown;
    }
    // Only the presence of text gaps is required, whereas exactly one row may lack a gap, so gaps
    // silently lost in decoding would show up in the second count.
    EXPECT_GT(lapsDown, 0);
    EXPECT_EQ(withoutGap, 1);

    const auto laps = openF1Rows<OpenF1::Lap>(miamiData("laps-excerpt.json"));
    EXPECT_EQ(laps.elements.size(), 32u);
    EXPECT_EQ(laps.dropped, 0);

    const auto drivers = openF1Rows<OpenF1::Driver>(miamiData("drivers.json"));
    EXPECT_EQ(drivers.elements.size(), 22u);
    EXPECT_EQ(drivers.dropped, 0);

    const auto results = openF1Rows<OpenF1::Result>(miamiData("session_result.json"));
    // An ASSERT, because a fixed index is read further down.
    ASSERT_EQ(results.elements.size(), 22u);
    EXPECT_EQ(results.dropped, 0);
    // The four retirements have no position and no gap.
    int unclassified = 0;
    // Of 22 lines, 4 lack a position, leaving 18 that have one. The reverse is not checked: a line
    // with a position may still lack a gap.
    for (const auto& result : results.elements)
        if (!result.position) {
            ++unclassified;
            EXPECT_FALSE(result.gapToLeader);
        }
    EXPECT_EQ(unclassified, 4);
    // No line was dropped, so index 17 is the eighteenth line of the file.
    EXPECT_EQ(results.elements[17].gapToLeader, Flexible::text("+2 LAPS"));
}

// An answer that is not an array fails the request as a whole.
TEST(OpenF1Json, AnAnswerThatIsNotAnArrayIsMalformed) {
    // Tolerance covers the elements of an array, not the answer itself: a body that isn't an array
    // must not pass for an empty list of sessions. Only bodies are decoded here, so no HTTP status
    // plays a part.
    for (const std::string& body :
         {openF1Data("error-404-no-results.json"), std::string("null"), std::string("")}) {
        SCOPED_TRACE(body);
        EXPECT_THROW(openF1Rows<OpenF1::Session>(body), SourceError);
    }
}

} // namespace
} // namespace corvane
