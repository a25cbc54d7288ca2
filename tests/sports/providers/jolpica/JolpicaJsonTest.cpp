/*
 * Tests how Jolpica JSON text becomes a typed response, and how far the damage of a bad value
 * spreads. Small helpers build race documents as text, and decode runs them through the HTTP
 * client's decoder. Inside a list, a broken element is dropped and counted while its siblings
 * stay, and this holds again for lists nested in an element. Outside the lists, a wrong shape
 * fails the whole document with a SourceError that names the path.
 */
#include "sports/providers/jolpica/JolpicaJson.h"

#include "engine/http/HTTPClient.h"
#include "engine/http/SourceError.h"

#include <gtest/gtest.h>

#include <string>

namespace corvane {
namespace {

Jolpica::Response decode(const std::string& body) {
    return HTTPClient::decode<Jolpica::Response>(body);
}

// Takes the races as JSON text already joined by commas, and sets them inside the list's brackets.
std::string racesDocument(const std::string& races) {
    return R"({"MRData":{"RaceTable":{"Races":[)" + races + "]}}}";
}

const std::string circuit = R"("Circuit":{"circuitId":"monza"})";

// The extra text goes in after the date, so it must bring its own leading comma, as in ,"url":12.
// Without extra text the race has just the keys that the tests here treat as enough for a readable
// one.
std::string race(const std::string& extra = "") {
    return R"({"season":"2024","round":"16","raceName":"Italian Grand Prix",)" + circuit +
           R"(,"date":"2024-09-01")" + extra + "}";
}

TEST(JolpicaJson, ReadsARaceWithItsSessionsAndIgnoresUnknownKeys) {
    // Unknown keys sit at several depths, from "extra" at the top to "wins" in the race, and none
    // may disturb the decoding. The sprint has a date but no time, which is allowed for a session.
    const auto response = decode(
        R"({"extra":[1,2],"MRData":{"xmlns":"","limit":"30","RaceTable":{"season":"2024","Races":[)"
        R"({"season":"2024","round":"5","url":"https://example.org/race","raceName":"Chinese Grand Prix",)"
        R"("Circuit":{"circuitId":"shanghai","circuitName":"Shanghai","Location":{"lat":"31.3","locality":"Shanghai","country":"China"}},)"
        R"("date":"2024-04-21","time":"07:00:00Z","FirstPractice":{"date":"2024-04-19","time":"03:30:00Z"},)"
        R"("SprintQualifying":{"date":"2024-04-19","time":"07:30:00Z"},"Sprint":{"date":"2024-04-20"},)"
        R"("Qualifying":{"date":"2024-04-20","time":"07:00:00Z"},"wins":7}]}}})");

    // The tables are optionals, so their presence is asserted before anything is read through
    // them; a failed assert ends the test instead of reaching into an empty value.
    ASSERT_TRUE(response.body.races);
    EXPECT_FALSE(response.body.standings);
    ASSERT_EQ(response.body.races->races.elements.size(), 1u);
    EXPECT_EQ(response.body.races->races.dropped, 0);
    const Jolpica::Race& r = response.body.races->races.elements[0];
    EXPECT_EQ(r.season, "2024");
    EXPECT_EQ(r.round, "5");
    EXPECT_EQ(r.url, "https://example.org/race");
    EXPECT_EQ(r.raceName, "Chinese Grand Prix");
    EXPECT_EQ(r.circuit.circuitId, "shanghai");
    ASSERT_TRUE(r.circuit.location);
    EXPECT_EQ(r.circuit.location->locality, "Shanghai");
    EXPECT_EQ(r.circuit.location->country, "China");
    EXPECT_EQ(r.date, "2024-04-21");
    EXPECT_EQ(r.time, "07:00:00Z");
    ASSERT_TRUE(r.firstPractice);
    EXPECT_EQ(r.firstPractice->time, "03:30:00Z");
    EXPECT_FALSE(r.secondPractice);
    EXPECT_FALSE(r.thirdPractice);
    ASSERT_TRUE(r.sprintQualifying);
    EXPECT_EQ(r.sprintQualifying->date, "2024-04-19");
    ASSERT_TRUE(r.sprint);
    EXPECT_FALSE(r.sprint->time);
    EXPECT_TRUE(r.qualifying);
    EXPECT_FALSE(r.sprintShootout);
    EXPECT_FALSE(r.results);
}

TEST(JolpicaJson, BrokenRacesAreDroppedAndCountedWhileTheirSiblingsStay) {
    struct Row {
        const char* name;
        std::string broken;
    };
    // A key that may be left out must still have the right type when it is there: a numeric url or
    // an object for Results costs the whole race.
    const Row rows[] = {
        {"url is a number", race(R"(,"url":12)")},
        {"no circuit", R"({"season":"2024","round":"16","raceName":"X","date":"2024-09-01"})"},
        {"practice without a date", race(R"(,"FirstPractice":{"time":"10:00:00Z"})")},
        {"season is a JSON number",
         R"({"season":2024,"round":"16","raceName":"X",)" + circuit + R"(,"date":"d"})"},
        {"results is an object", race(R"(,"Results":{})")},
        {"location is a string",
         R"({"season":"2024","round":"16","raceName":"X","Circuit":{"circuitId":"c","Location":"x"},"date":"d"})"},
        {"not an object", "[]"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // The broken race stands between two good ones, so the decoder has to carry on past it:
        // three go in, one is counted as dropped and two remain.
        const auto response =
            decode(racesDocument(race() + "," + row.broken + "," + race(R"(,"round":"17")")));
        ASSERT_TRUE(response.body.races);
        EXPECT_EQ(response.body.races->races.dropped, 1);
        ASSERT_EQ(response.body.races->races.elements.size(), 2u);
        EXPECT_EQ(response.body.races->races.elements[0].round, "16");
    }
}

TEST(JolpicaJson, NullOptionalsAreAbsentAndResultListsKeepTheirShape) {
    // Null counts as a missing key, both on the race itself and for the location inside its
    // circuit.
    const auto response = decode(racesDocument(race(R"(,"url":null,"time":null,"Results":[])") + "," +
                                               race(R"(,"Circuit":{"circuitId":"monza","Location":null})")));
    const auto& races = response.body.races->races.elements;
    ASSERT_EQ(races.size(), 2u);
    EXPECT_FALSE(races[0].url);
    EXPECT_FALSE(races[0].time);
    // An empty list is present with no elements, while a race without the key has no list at all.
    // Callers can tell the two apart.
    ASSERT_TRUE(races[0].results);
    EXPECT_TRUE(races[0].results->elements.empty());
    EXPECT_FALSE(races[1].results);
    EXPECT_FALSE(races[1].circuit.location);
}

// A broken result costs only that result, never its race.
TEST(JolpicaJson, ReadsResultsWithBrokenOnesSkipped) {
    // Four results go in. The second has a driver with nothing but an id and the third a numeric
    // position, and both are dropped. The fourth stays although it lacks a driver code, a given
    // name and a time.
    const auto response = decode(racesDocument(race(
        R"(,"Results":[)"
        R"({"position":"1","positionText":"1","Driver":{"driverId":"max_verstappen","code":"VER","givenName":"Max","familyName":"Verstappen"},)"
        R"("laps":"71","status":"Finished","Time":{"millis":"5133607","time":"1:25:33.607"},"FastestLap":{"rank":"1"}},)"
        R"({"position":"2","Driver":{"driverId":"x"}},)"
        R"({"position":3,"Driver":{"driverId":"y","familyName":"Y"}},)"
        R"({"position":"20","positionText":"R","Driver":{"driverId":"hulkenberg","familyName":"Hülkenberg"},"laps":"12","status":"Retired"}])")));
    EXPECT_EQ(response.body.races->races.dropped, 0);
    // This refers into the response, which must stay alive while the results are read.
    const auto& results = *response.body.races->races.elements.at(0).results;
    EXPECT_EQ(results.dropped, 2);
    ASSERT_EQ(results.elements.size(), 2u);
    const auto& winner = results.elements[0];
    EXPECT_EQ(winner.position, "1");
    EXPECT_EQ(winner.positionText, "1");
    EXPECT_EQ(winner.driver.driverId, "max_verstappen");
    EXPECT_EQ(winner.driver.code, "VER");
    EXPECT_EQ(winner.driver.givenName, "Max");
    EXPECT_EQ(winner.laps, "71");
    EXPECT_EQ(winner.status, "Finished");
    ASSERT_TRUE(winner.time);
    EXPECT_EQ(winner.time->millis, "5133607");
    EXPECT_EQ(winner.time->time, "1:25:33.607");
    // Kept elements close up, so the fourth result in the text is now at index 1.
    const auto& retired = results.elements[1];
    EXPECT_EQ(retired.positionText, "R");
    EXPECT_FALSE(retired.driver.code);
    EXPECT_FALSE(retired.time);
}

TEST(JolpicaJson, ReadsStandingsListsLossily) {
    // The first standings list has a string where its drivers belong, so that list is dropped
    // whole. In the second, only single entries are broken, and the list survives with its own
    // counts of what was lost.
    const auto response = decode(
        R"({"MRData":{"RaceTable":{"Races":[]},"StandingsTable":{"season":"2023","StandingsLists":[)"
        R"({"season":"2023","DriverStandings":"broken"},)"
        R"({"season":"2023","round":"22","DriverStandings":[)"
        R"({"position":"1","points":"575","Driver":{"driverId":"max_verstappen","code":"VER","familyName":"Verstappen"},)"
        R"("Constructors":[{"constructorId":"red_bull","name":"Red Bull"},{"constructorId":7},{"constructorId":"rb","name":"RB"}]},)"
        R"({"position":"2","Driver":{"driverId":"perez","familyName":"Pérez"}},)"
        R"({"points":"1","Driver":{"driverId":"sargeant","familyName":"Sargeant"}}],)"
        R"("ConstructorStandings":[{"position":"1","points":"860","Constructor":{"constructorId":"red_bull","name":"Red Bull"}},)"
        R"({"position":"2","points":"409","Constructor":{"name":"Mercedes"}}]}]}}})");

    ASSERT_TRUE(response.body.races);
    EXPECT_TRUE(response.body.races->races.elements.empty());
    ASSERT_TRUE(response.body.standings);
    const auto& lists = response.body.standings->lists;
    EXPECT_EQ(lists.dropped, 1);
    ASSERT_EQ(lists.elements.size(), 1u);
    const auto& list = lists.elements[0];
    EXPECT_EQ(list.round, "22");

    ASSERT_TRUE(list.drivers);
    // The entry without points is the one dropped. The last entry has points but no position and
    // is kept, which is why index 1 has no position below.
    EXPECT_EQ(list.drivers->dropped, 1);
    ASSERT_EQ(list.drivers->elements.size(), 2u);
    const auto& leader = list.drivers->elements[0];
    EXPECT_EQ(leader.points, "575");
    ASSERT_TRUE(leader.constructors);
    // The count belongs to this driver's own constructors: of three, the one with a numeric id
    // goes and "rb" moves up to index 1.
    EXPECT_EQ(leader.constructors->dropped, 1);
    ASSERT_EQ(leader.constructors->elements.size(), 2u);
    EXPECT_EQ(leader.constructors->elements[1].constructorId, "rb");
    EXPECT_FALSE(list.drivers->elements[1].position);
    EXPECT_FALSE(list.drivers->elements[1].constructors);

    ASSERT_TRUE(list.constructors);
    // The entry whose constructor has a name but no id is dropped.
    EXPECT_EQ(list.constructors->dropped, 1);
    EXPECT_EQ(list.constructors->elements.at(0).constructor.name, "Red Bull");
}

TEST(JolpicaJson, AFailureOutsideTheListsFailsTheDocument) {
    struct Row {
        const char* body;
        const char* description;
    };
    // A table may be absent, but once present it must hold its list: an empty RaceTable fails for
    // want of Races. The message gives the dotted path to the parent of a missing key, or to the
    // value of the wrong type.
    const Row rows[] = {
        {"not json", "not valid JSON"},
        {R"({"other":{}})", "missing MRData"},
        {R"({"MRData":{"RaceTable":{}}})", "missing Races at MRData.RaceTable"},
        {R"({"MRData":{"RaceTable":{"Races":{}}}})", "wrong type at MRData.RaceTable.Races"},
        {R"({"MRData":{"StandingsTable":{"StandingsLists":"x"}}})",
         "wrong type at MRData.StandingsTable.StandingsLists"},
        {R"({"MRData":{"RaceTable":7}})", "wrong type at MRData.RaceTable"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.body);
        try {
            decode(row.body);
            // Reached only when decode did not throw, so a body that is wrongly accepted fails the
            // test.
            ADD_FAILURE() << "decoded";
        } catch (const SourceError& error) {
            // Checked first because the next line reads the message through the result of as.
            ASSERT_TRUE(error.is<SourceError::Malformed>());
            // Searching backwards from position 0 can match only at the start, so this is a prefix
            // test and the message may go on with more detail.
            EXPECT_EQ(error.as<SourceError::Malformed>()->message.rfind(row.description, 0), 0u)
                << error.description();
        }
    }
}

TEST(JolpicaJson, ADocumentWithoutEitherTableStillDecodes) {
    // MRData itself is required, but a document with some other table decodes to a response with
    // both optionals empty.
    const auto response = decode(R"({"MRData":{"DriverTable":{"Drivers":[]}}})");
    EXPECT_FALSE(response.body.races);
    EXPECT_FALSE(response.body.standings);
}

} // namespace
} // namespace corvane
