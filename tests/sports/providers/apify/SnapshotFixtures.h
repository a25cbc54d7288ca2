#pragma once

#include "engine/base/Instant.h"
#include "engine/base/Json.h"
#include "tests/support/TestData.h"

#include <string>

namespace corvane::testing {

// The hand-made snapshot in tests/data/apify: written at 14:00:00Z on 2024-03-09;
// five feeds (espn-tennis reports an error, odds-feed was never read), six events
// of which one has a broken time, three tables of which one lacks its points.
inline std::string fixtureSnapshot() {
    return readTestData("apify/snapshot.json");
}

inline Instant at(const char* iso8601) {
    return *Instant::fromISO8601(iso8601);
}

// When the fixture was written.
inline Instant fixtureWritten() {
    return at("2024-03-09T14:00:00Z");
}

// A readable event with every required key, of a healthy feed.
inline Json validEvent(const std::string& id = "football.a-b") {
    return Json::parse(R"({
        "id": ")" + id +
                       R"(",
        "sport": "football",
        "competition": "Premier League",
        "status": {"state": "live", "start": "2024-03-09T12:30:00Z"},
        "participants": [{"id": "a", "name": "Aston Villa", "code": "AVL"}],
        "updatedAt": "2024-03-09T13:00:00Z",
        "source": "bbc-football"
    })");
}

// A readable table with one row.
inline Json validTable(const std::string& id = "football.table") {
    return Json::parse(R"({
        "id": ")" + id +
                       R"(",
        "sport": "football",
        "title": "Premier League",
        "rows": [{"position": 1, "code": "LIV", "name": "Liverpool", "points": 63}],
        "updatedAt": "2024-03-09T13:00:00Z",
        "source": "bbc-football"
    })");
}

// A version 1 document with one healthy football feed and the given elements.
inline Json document(Json events = Json::array(), Json standings = Json::array()) {
    Json doc = Json::parse(R"({
        "schemaVersion": 1,
        "generatedAt": "2024-03-09T14:00:00Z",
        "sources": [{"id": "bbc-football", "sport": "football", "lastSuccess": "2024-03-09T13:59:00Z"}]
    })");
    doc["events"] = std::move(events);
    doc["standings"] = std::move(standings);
    return doc;
}

} // namespace corvane::testing
