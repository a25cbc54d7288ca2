/*
 * Checks the texts of the sports, the conversion of region codes to flag emoji, and the JSON,
 * equality and flag of a participant. The conversion is covered by a table of its own, so the
 * participant test needs just a few countries to show that the flag comes from that field. Sport
 * texts are tried both ways, through the raw value and through JSON.
 */
#include "sports/model/Sport.h"
#include "sports/model/FlagEmoji.h"
#include "sports/model/Participant.h"

#include <gtest/gtest.h>

namespace corvane {
namespace {

TEST(Sport, CasesRawTextsAndNames) {
    struct Row {
        Sport sport;
        const char* raw;
        const char* name;
        bool picksNarrow;
    };
    // Rows must stand in the order of allSports, because the loop compares them by index. A new
    // sport needs its row at the same position.
    const Row rows[] = {
        {Sport::cricket, "cricket", "Cricket", true},
        {Sport::f1, "f1", "F1", false},
        {Sport::tennis, "tennis", "Tennis", true},
        {Sport::football, "football", "Football", true},
    };
    // Stops the test on a mismatch, since the loop would otherwise index past the end of a shorter
    // allSports.
    ASSERT_EQ(allSports.size(), std::size(rows));
    for (size_t i = 0; i < std::size(rows); ++i) {
        const Row& row = rows[i];
        SCOPED_TRACE(row.raw);
        EXPECT_EQ(allSports[i], row.sport) << "declared order";
        EXPECT_EQ(rawValue(row.sport), row.raw);
        EXPECT_EQ(fromRawValue<Sport>(std::string_view(row.raw)), row.sport);
        EXPECT_EQ(displayName(row.sport), row.name);
        EXPECT_EQ(picksNarrow(row.sport), row.picksNarrow);
        EXPECT_EQ(encodeJson(row.sport), "\"" + std::string(row.raw) + "\"");
        EXPECT_EQ(decodeJson<Sport>(encodeJson(row.sport)), row.sport);
    }
    // Raw texts are case-sensitive.
    EXPECT_EQ(fromRawValue<Sport>(std::string_view("F1")), std::nullopt);
    EXPECT_EQ(fromRawValue<Sport>(std::string_view("Cricket")), std::nullopt);
    EXPECT_THROW(decodeJson<Sport>(R"("F1")"), DecodeError);
    EXPECT_THROW(decodeJson<Sport>(R"("rugby")"), DecodeError);
}

TEST(FlagEmoji, RegionsAndSubdivisions) {
    // A subdivision flag is a black flag, one tag character per letter and a closing cancel tag.
    // Tag characters are ASCII plus 0xE0000: the "g" of "gbeng" is 0x67 and becomes U+E0067, and
    // U+E007F ends the sequence.
    const std::string england = "\U0001F3F4\U000E0067\U000E0062\U000E0065\U000E006E\U000E0067\U000E007F";
    const std::string scotland = "\U0001F3F4\U000E0067\U000E0062\U000E0073\U000E0063\U000E0074\U000E007F";
    const std::string wales = "\U0001F3F4\U000E0067\U000E0062\U000E0077\U000E006C\U000E0073\U000E007F";
    struct Row {
        const char* region;
        std::optional<std::string> flag;
    };
    const Row rows[] = {
        {"IN", "\U0001F1EE\U0001F1F3"},
        {"in", "\U0001F1EE\U0001F1F3"},
        {"iN", "\U0001F1EE\U0001F1F3"},
        {"AZ", "\U0001F1E6\U0001F1FF"},
        {"ZZ", "\U0001F1FF\U0001F1FF"}, // any pair of letters, assigned or not
        {"GB-ENG", england},
        {"gb-eng", england},
        {"GB-SCT", scotland},
        {"gb-wls", wales},
        {"GB-NIR", std::nullopt},
        {"GBR", std::nullopt},
        {"I", std::nullopt},
        {"", std::nullopt},
        {"I1", std::nullopt},
        {"É1", std::nullopt},
        {"ÉS", std::nullopt}, // a letter outside A-Z
        {" IN", std::nullopt},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.region);
        EXPECT_EQ(FlagEmoji::flag(row.region), row.flag);
    }
}

TEST(Participant, FlagAndJson) {
    Participant india{.id = "ind", .name = "India", .code = "IND", .country = "in"};
    // The flag comes from the country "in", not from the three-letter code "IND".
    EXPECT_EQ(india.flag(), "\U0001F1EE\U0001F1F3");
    Participant noCountry{.id = "x", .name = "X", .code = "X"};
    EXPECT_EQ(noCountry.flag(), std::nullopt);
    // Three letters give no flag; the text is not cut down to "IN".
    Participant badCountry{.id = "x", .name = "X", .code = "X", .country = "IND"};
    EXPECT_EQ(badCountry.flag(), std::nullopt);

    EXPECT_EQ(encodeJson(noCountry), R"({"id":"x","name":"X","code":"X"})");
    EXPECT_EQ(decodeJson<Participant>(encodeJson(india)), india);
    // A null country equals an absent one, while a missing code is refused in the check below.
    EXPECT_EQ(decodeJson<Participant>(R"({"id":"x","name":"X","code":"X","country":null,"extra":1})"),
              noCountry);
    EXPECT_THROW(decodeJson<Participant>(R"({"id":"x","name":"X"})"), DecodeError);

    // Every field takes part in equality and hashing.
    Participant other = india;
    other.country = "au";
    EXPECT_NE(other, india);
    EXPECT_EQ(std::hash<Participant>{}(india), std::hash<Participant>{}(Participant(india)));
}

} // namespace
} // namespace corvane
