/*
 * Checks the exact JSON text of a standings table, what reading accepts, and how equality and hash
 * treat changes. Both tests start from the same two-row sample and alter one thing at a time,
 * either in a copy of the table or in its parsed JSON.
 */
#include "sports/model/Standings.h"

#include <gtest/gtest.h>

namespace corvane {
namespace {

// The sample holds whole and fractional points, a name with a non-ASCII letter and the optional
// next event, so one encoding shows how each is written.
Standings table() {
    return Standings{
        .id = "f1.drivers",
        .sport = Sport::f1,
        .title = "Drivers",
        .rows = {{.position = 1, .code = "VER", .name = "Max Verstappen", .points = 575},
                 {.position = 2, .code = "PER", .name = "Sergio Pérez", .points = 285.5}},
        .next =
            Standings::NextEvent{.code = "BHR", .name = "Bahrain Grand Prix", .start = Instant(730000000)},
        .updatedAt = Instant(729000000),
        .source = "jolpica",
        .isStale = false,
    };
}

TEST(Standings, JsonForm) {
    const Standings standings = table();
    const std::string json = encodeJson(standings);
    // Comparing the whole text makes key order count as well. Points and instants are written as
    // floating-point numbers, 575 as 575.0, while positions stay integers, and é is written as
    // itself rather than as an escape.
    EXPECT_EQ(json, R"({"id":"f1.drivers","sport":"f1","title":"Drivers","rows":[)"
                    R"({"position":1,"code":"VER","name":"Max Verstappen","points":575.0},)"
                    R"({"position":2,"code":"PER","name":"Sergio Pérez","points":285.5}],)"
                    R"("next":{"code":"BHR","name":"Bahrain Grand Prix","start":730000000.0},)"
                    R"("updatedAt":729000000.0,"source":"jolpica","isStale":false})");
    EXPECT_EQ(decodeJson<Standings>(json), standings);

    Standings noNext = standings;
    noNext.next.reset();
    // An absent next event drops its key from the text, and null in that place reads back as
    // absent.
    EXPECT_EQ(encodeJson(noNext).find("next"), std::string::npos);
    Json withNull = parseJson(encodeJson(noNext));
    withNull["next"] = nullptr;
    EXPECT_EQ(decodeJson<Standings>(withNull.dump()), noNext);

    Json noStale = parseJson(json);
    noStale.erase("isStale");
    EXPECT_THROW(decodeJson<Standings>(noStale.dump()), DecodeError);
    Json wholePoints = parseJson(json);
    wholePoints["rows"][0]["points"] = 575; // an integer reads as a number of points
    EXPECT_EQ(decodeJson<Standings>(wholePoints.dump()), standings);
    Json fractionalPosition = parseJson(json);
    // A position must be a whole number: 1.5 is refused rather than cut to 1.
    fractionalPosition["rows"][0]["position"] = 1.5;
    EXPECT_THROW(decodeJson<Standings>(fractionalPosition.dump()), DecodeError);
}

TEST(Standings, EqualityCoversEveryField) {
    const Standings standings = table();
    Standings later = standings;
    later.updatedAt = Instant(729000001);
    Standings moved = standings;
    // Only the position numbers are swapped and the rows stay in place, so the tables differ
    // solely inside their rows. Equality and hash must therefore look into each row.
    std::swap(moved.rows[0].position, moved.rows[1].position);
    EXPECT_NE(later, standings);
    EXPECT_NE(moved, standings);
    EXPECT_EQ(table(), standings);
    EXPECT_EQ(std::hash<Standings>{}(table()), std::hash<Standings>{}(standings));
    EXPECT_NE(std::hash<Standings>{}(moved), std::hash<Standings>{}(standings));
}

} // namespace
} // namespace corvane
