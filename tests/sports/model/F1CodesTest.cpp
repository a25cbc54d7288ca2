/*
 * Tests the lookups that turn circuits, constructors and countries into short codes for races. The
 * fixed tables are checked for size, sample entries and the shape of their codes, then against
 * recorded calendars. The later tests cover the fallback from circuit to country to a plain
 * abbreviation, first on recorded sessions and then row by row with parts left out.
 */
#include "sports/model/F1Codes.h"

#include "engine/base/Json.h"
#include "tests/support/TestData.h"

#include <gtest/gtest.h>

namespace corvane {
namespace {

TEST(F1Codes, Tables) {
    // The counts are exact, so adding or removing a table entry means changing the number here
    // too.
    EXPECT_EQ(F1Codes::circuits().size(), 26u);
    EXPECT_EQ(F1Codes::openF1Circuits().size(), 27u);
    EXPECT_EQ(F1Codes::constructors().size(), 12u);
    EXPECT_EQ(F1Codes::circuits().at("monaco"), "MON");
    EXPECT_EQ(F1Codes::circuits().at("marina_bay"), "SIN");
    EXPECT_EQ(F1Codes::openF1Circuits().at("singapore"), "SIN");
    EXPECT_EQ(F1Codes::openF1Circuits().at("monte carlo"), "MON");
    EXPECT_EQ(F1Codes::constructors().at("rb"), "RB");
    // The list holds pointers, which avoids copying the tables; all three must share one type for
    // it to be deduced.
    for (const auto* table : {&F1Codes::circuits(), &F1Codes::openF1Circuits(), &F1Codes::constructors()}) {
        for (const auto& [key, code] : *table) {
            SCOPED_TRACE(key);
            // Two letters must be allowed because the constructor rb has the code RB.
            EXPECT_TRUE(code.size() == 2 || code.size() == 3);
            for (char c : code)
                EXPECT_TRUE(c >= 'A' && c <= 'Z');
        }
    }
}

TEST(F1Codes, EveryCircuitOfTheRealCalendarsHasACode) {
    for (const char* file :
         {"realdata/jolpica/current.json", "realdata/jolpica/races-2024-api-capture.json"}) {
        SCOPED_TRACE(file);
        const Json document = parseJson(testing::readTestData(file));
        // This refers into document, which therefore has to stay alive for the whole loop.
        const Json& races = document.at("MRData").at("RaceTable").at("Races");
        // Without this an empty calendar would skip the loop and pass with nothing checked.
        ASSERT_FALSE(races.empty());
        for (const auto& race : races) {
            const std::string id = race.at("Circuit").at("circuitId").get<std::string>();
            EXPECT_TRUE(F1Codes::circuits().contains(id)) << id;
        }
    }
    EXPECT_EQ(F1Codes::circuits().at("villeneuve"), "CAN");
    EXPECT_EQ(F1Codes::circuits().at("rodriguez"), "MEX");
}

TEST(F1Codes, RacesOfRealLiveTimingRecords) {
    struct Row {
        const char* file;
        const char* code;
    };
    // The circuit decides before the country: Singapore's country code is SGP.
    for (const Row row :
         {Row{"realdata/openf1/sessions.json", "BEL"}, Row{"realdata/openf1/meetings.json", "SIN"}}) {
        SCOPED_TRACE(row.file);
        const Json document = parseJson(testing::readTestData(row.file));
        // Stops the test before document[0] is read from an empty array.
        ASSERT_EQ(document.size(), 1u);
        const Json& record = document[0];
        EXPECT_EQ(F1Codes::race(record.at("circuit_short_name").get<std::string>(),
                                record.at("country_code").get<std::string>(),
                                record.at("country_name").get<std::string>()),
                  row.code);
    }
}

TEST(F1Codes, Abbreviation) {
    struct Row {
        const char* text;
        const char* code;
    };
    // Accents are folded to plain letters, anything that is not a letter is skipped, and the first
    // three letters are upper-cased. So "St. Petersburg" gives STP and "F1" gives just F, while
    // text without letters gives an empty string.
    const Row rows[] = {
        {"São Paulo", "SAO"},
        {"Österreich", "OST"},
        {"St. Petersburg", "STP"},
        {"Abu Dhabi", "ABU"},
        {"Li", "LI"},
        {"99", ""},
        {"", ""},
        {"F1", "F"},
        {"a-b c", "ABC"},
        {"ÇAĞ", "CAG"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(F1Codes::abbreviation(row.text), row.code);
    }
}

TEST(F1Codes, RaceOfALiveTimingSession) {
    using Text = std::optional<std::string>;
    struct Row {
        const char* name;
        Text circuit, countryCode, countryName;
        const char* code;
    };
    // The circuit table is tried first, ignoring case but not spaces: "Monaco " misses it and the
    // country code MCO wins. A country code is upper-cased but not cut, and an empty one is passed
    // over. Next comes the country name, so "Nowhere Ring" with Österreich gives OST, not NOW. The
    // circuit name is abbreviated last.
    const Row rows[] = {
        {"known circuit", "Monte Carlo", std::nullopt, std::nullopt, "MON"},
        {"upper-case circuit", "MONACO", std::nullopt, std::nullopt, "MON"},
        {"circuit before country", "Spa-Francorchamps", "BEL", "Belgium", "BEL"},
        {"trailing space falls through", "Monaco ", "MCO", std::nullopt, "MCO"},
        {"unknown circuit, empty country code", "New Track", "", std::nullopt, "NEW"},
        {"country code upper-cased", std::nullopt, "ksa", "Saudi Arabia", "KSA"},
        {"country code kept whole", std::nullopt, "abcd", std::nullopt, "ABCD"},
        {"country name", "Nowhere Ring", std::nullopt, "Österreich", "OST"},
        {"nothing at all", std::nullopt, std::nullopt, std::nullopt, "F"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(F1Codes::race(row.circuit, row.countryCode, row.countryName), row.code);
    }
}

} // namespace
} // namespace corvane
